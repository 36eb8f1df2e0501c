// mc-pack's check of a settings text against the shell's own reading of it:
// on every text of the table they agree about which settings are set, what
// numbers the shell reads, and whether the client name is empty.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "config/client_config.h"
#include "tools/pack/brand_checks.h"

namespace {

using Setting = CMicroClientConfig::Setting;

// Whether the record holds the setting's default: the value of a record the
// text has not touched.
bool HoldsDefault(const CMicroClientConfig& record, const Setting& setting) {
    const CMicroClientConfig fresh;
    switch (setting.kind) {
    case SettingKind::Text:
    case SettingKind::Choice: return record.*setting.text == fresh.*setting.text;
    case SettingKind::Rectangle: return record.*setting.rect == fresh.*setting.rect;
    case SettingKind::Size: return record.*setting.size == fresh.*setting.size;
    }
    return false;
}

// The numbers the record holds, as the check's messages write them.
std::string NumbersText(const CMicroClientConfig& record, const Setting& setting) {
    if (setting.kind == SettingKind::Size) {
        const UISize& s = record.*setting.size;
        return std::to_string(s.cx) + ", " + std::to_string(s.cy);
    }
    const UIRect& r = record.*setting.rect;
    return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom);
}

bool Warns(const BrandCheck& check, const std::string& text) {
    for (const std::string& warning : check.warnings)
        if (warning.find(text) != std::string::npos) return true;
    return false;
}

std::string Narrow(const wchar_t* text) { return std::string(text, text + std::wcslen(text)); }

}  // namespace

TEST_CASE("the settings check and the shell's reader agree on every text of a table") {
    const char* const texts[] = {
        // Every setting, as the shipped text gives them.
        "<microClient><loginFrameSize value=\"1235,728\"/><loginWebRect value=\"468,247,1069,567\"/>"
        "<miniRect value=\"1057,224,1072,239\"/><closeRect value=\"1075,224,1090,239\"/>"
        "<loginURL value=\"http://x\"/><playGamekeyWord value=\"client=pc\"/><clientName value=\"Vantrel\"/>"
        "</microClient>",
        "<microClient><clientName value=\"A\"/></microClient>",
        "<microClient><clientName other=\"x\" value=\"A\"/></microClient>",
        "<microClient><ClientName value=\"A\"/><clientName Value=\"B\"/></microClient>",
        "<microClient><clientName value=\"\"/><clientName value=\"B\"/></microClient>",
        "<anyRoot><clientName value=\"A\"><miniRect value=\"1,2,3,4\"/></clientName></anyRoot>",
        "<microClient><clientName value=\"A\"/><loginFrameSize value=\"1235;728\"/></microClient>",
        "<microClient><clientName value=\"A\"/><loginFrameSize value=\"1235,,728\"/></microClient>",
        "<microClient><clientName value=\"A\"/><loginFrameSize value=\"1235 ,728\"/></microClient>",
        "<microClient><clientName value=\"A\"/><loginFrameSize value=\"1,2\"/><loginFrameSize value=\"3\"/>"
        "</microClient>",
        "<microClient><clientName value=\"A\"/><loginFrameSize value=\"3\"/><loginFrameSize value=\"1,2\"/>"
        "</microClient>",
        "<microClient><clientName value=\"A\"/><closeRect value=\"0x10,5,6,7\"/></microClient>",
        "<microClient><clientName value=\"A\"/><miniRect value=\"1,2,3,4,5\"/></microClient>",
        "<microClient><clientName value=\"A\"/><miniRect value=\" 1, 2, 3, 4\"/></microClient>",
        "<microClient><clientName value=\"A\"/><loginWebRect value=\"99999999999,0,1,1\"/></microClient>",
        // The optional choices: given, given with a value that is none of
        // them, given twice.
        "<microClient><clientName value=\"A\"/><documentMode value=\"11001\"/><gpuRendering value=\"0\"/>"
        "</microClient>",
        "<microClient><clientName value=\"A\"/><documentMode value=\"11\"/></microClient>",
        "<microClient><clientName value=\"A\"/><gpuRendering value=\"true\"/></microClient>",
        "<microClient><clientName value=\"A\"/><documentMode value=\" 9000\"/></microClient>",
        "<microClient><clientName value=\"A\"/><gpuRendering value=\"1\"/><gpuRendering value=\"2\"/>"
        "</microClient>",
        "<microClient><clientName value=\"A\"/><documentMode value=\"7\"/><documentMode value=\"8888\"/>"
        "</microClient>",
    };
    for (const char* text : texts) {
        const std::string settings = text;
        CAPTURE(settings);
        CConfigMarkup reader;
        REQUIRE(reader.LoadFromString(settings));
        CMicroClientConfig record;
        REQUIRE(reader.FillClientConfig(&record));
        const BrandCheck check = CheckSettings(std::vector<uint8_t>(settings.begin(), settings.end()), "s.xml");
        CAPTURE(check.why);

        for (const Setting& setting : CMicroClientConfig::kSettings) {
            const std::string key = Narrow(setting.key);
            CAPTURE(key);
            // Every text of the table gives its settings values other than
            // the defaults; an optional one is missed by no warning.
            CHECK(Warns(check, key + " is not set") == (HoldsDefault(record, setting) && !setting.IsOptional()));
            const bool refused = !check.ok && check.why.find(": " + key + " is ") != std::string::npos;
            if (refused && (setting.kind == SettingKind::Rectangle || setting.kind == SettingKind::Size))
                CHECK(check.why.find("which the shell reads as " + NumbersText(record, setting)) != std::string::npos);
            // A choice is refused exactly where the shell ignores the value it was given last.
            if (setting.kind == SettingKind::Choice)
                CHECK(refused == (HoldsDefault(record, setting) && settings.find("<" + key) != std::string::npos));
        }
        CHECK((check.why.find("clientName is empty") != std::string::npos) == record.GetClientName().IsEmpty());
    }
}

TEST_CASE("text outside the basic plane comes back in the messages byte for byte, broken UTF-8 as U+FFFD") {
    // A Windows build holds text as UTF-16: a character past U+FFFF is read
    // into two units and written back from them; elsewhere it is one unit.
    // Either way the refusal quotes the client name as it was written.
    struct Case {
        const char* name;
        std::string value;    // UTF-8, as written in the text
        std::string quoted;   // as the refusal quotes it
    };
    const std::string smile = "\xF0\x9F\x98\x80";     // U+1F600
    const std::string clef = "\xF0\x9D\x84\x9E";      // U+1D11E
    const std::string last = "\xF4\x8F\xBF\xBF";      // U+10FFFF
    const std::string replacement = "\xEF\xBF\xBD";   // U+FFFD
    const Case cases[] = {
        {"one character of two units", "k" + smile, "k" + smile},
        {"two in a row after a long ASCII run", std::string(40, 'k') + clef + smile,
         std::string(40, 'k') + clef + smile},
        {"the last code point", "k" + last, "k" + last},
        {"an encoded surrogate", "k\xED\xA0\x80z", "k" + replacement + replacement + replacement + "z"},
        {"a four-byte form cut short", "k\xF0\x9F\x98z", "k" + replacement + replacement + replacement + "z"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const std::string text = "<microClient><clientName value=\"" + c.value + "\\\"/></microClient>";
        const BrandCheck check = CheckSettings(std::vector<uint8_t>(text.begin(), text.end()), "s.xml");
        CAPTURE(check.why);
        CHECK_FALSE(check.ok);
        CHECK(check.why.find("clientName \"" + c.quoted + "\\\" holds a backslash") != std::string::npos);
    }
}

TEST_CASE("a boss key the shell cannot read is refused, naming it; one that takes characters is a warning") {
    struct Case {
        const char* value;
        bool ok;
        const char* said;  // in the refusal, or in a warning when ok
    };
    const Case cases[] = {
        {"Alt+Shift+Q", true, nullptr},
        {"", true, nullptr},
        {"Win+F9", true, nullptr},
        {"Alt+Foo", false, "bossKey \"Alt+Foo\" is not a key combination the shell reads: \"Foo\" is neither"},
        {"Q", false, "bossKey \"Q\" is not a key combination the shell reads: the key \"Q\" has no modifier"},
        {"Alt+Shift", false, "bossKey \"Alt+Shift\" is not a key combination the shell reads: no key after"},
        {"Alt++Q", false, "bossKey \"Alt++Q\" is not a key combination the shell reads: a \"+\" with no name"},
        {"Ctrl+Alt+2", true, "bossKey \"Ctrl+Alt+2\" holds Ctrl and Alt together, which is AltGr"},
        {"Shift+Alt+Ctrl+F3", true, "holds Ctrl and Alt together"},
        {"Shift+A", true, "bossKey \"Shift+A\" is Shift with a letter or digit alone"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.value));
        const std::string text =
            std::string("<microClient><clientName value=\"A\"/><bossKey value=\"") + c.value + "\"/></microClient>";
        const BrandCheck check = CheckSettings(std::vector<uint8_t>(text.begin(), text.end()), "s.xml");
        CAPTURE(check.why);
        CHECK(check.ok == c.ok);
        if (!c.ok) CHECK(check.why.find(std::string("s.xml: ") + c.said) != std::string::npos);
        if (c.ok && c.said != nullptr) CHECK(Warns(check, c.said));
        if (c.ok && c.said == nullptr) {
            CHECK_FALSE(Warns(check, "bossKey"));
        }
    }
}
