/*
 * Checks how the settings reader turns an XML text into a CMicroClientConfig record, and what that
 * record does afterwards. Each case builds a text, either the shipped resources/settings.xml or a
 * body wrapped by Settings. It passes the text through ReadSettings, which calls
 * CConfigMarkup::LoadFromString and then FillClientConfig, and compares the record's getters with
 * expected values. Later cases cover scaling the geometry for a display scale, and the rules every
 * row of the static kSettings table must keep for FindSetting.
 */
#include <doctest/doctest.h>

#include <string>

#include "config/client_config.h"
#include "tests/support/files.h"

namespace {

// Reads a settings text into a fresh record, the way start-up does.
CMicroClientConfig ReadSettings(const std::string& text, bool* loaded = nullptr) {
    // Each call uses a new reader and a new record, so no case sees values left by another.
    CConfigMarkup reader;
    reader.LoadFromString(text);
    CMicroClientConfig record;
    // The fill result is reported only when the caller passes a flag. The record is returned
    // either way, so a failed load can still be checked for defaults.
    const bool filled = reader.FillClientConfig(&record);
    if (loaded) *loaded = filled;
    return record;
}

// Wraps child elements in an XML declaration and a microClient root, with CRLF line ends like the
// shipped file.
std::string Settings(const std::string& children) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<microClient>\r\n" + children +
           "</microClient>\r\n";
}

// Looks only at the four geometry settings and two text settings; documentMode and gpuRendering
// are not checked here.
bool IsDefault(const CMicroClientConfig& c) {
    return c.GetLoginFrameSize() == UISize{} && c.GetLoginWebRect() == UIRect{} && c.GetMiniRect() == UIRect{} &&
           c.GetCloseRect() == UIRect{} && c.GetPlayGamekeyWord().IsEmpty() && c.GetClientName().IsEmpty();
}

}  // namespace

TEST_CASE("the shipped settings text") {
    const std::string text = testsupport::ReadFileText(MC_SOURCE_DIR "/resources/settings.xml");
    REQUIRE(!text.empty());
    // The shipped text must start with the UTF-8 byte-order mark.
    CHECK(text.compare(0, 3, "\xEF\xBB\xBF") == 0);
    CHECK(text.find("\r\n") != std::string::npos);
    // The first line feed sits right after the first carriage return, so no bare LF comes before
    // the first CRLF.
    CHECK(text.find_first_of('\n') == text.find("\r\n") + 1);

    bool loaded = false;
    const CMicroClientConfig c = ReadSettings(text, &loaded);
    CHECK(loaded);
    CHECK(c.GetLoginFrameSize() == UISize{1235, 728});
    CHECK(c.GetLoginWebRect() == UIRect{468, 247, 1069, 567});
    CHECK(c.GetMiniRect() == UIRect{1057, 224, 1072, 239});
    CHECK(c.GetCloseRect() == UIRect{1075, 224, 1090, 239});
    CHECK(c.GetPlayGamekeyWord() == L"client=pc");
    CHECK(c.GetClientName() == L"Vantrel");
    // Pages in the current document mode; GPU rendering is left to the operator.
    CHECK(c.GetDocumentMode() == L"11001");
    CHECK(c.GetGpuRendering().IsEmpty());
}

TEST_CASE("documentMode and gpuRendering take one of their values, exactly as written, or stay unset") {
    struct Case {
        const char* children;
        const wchar_t* documentMode;
        const wchar_t* gpuRendering;
    };
    // Each row pairs a children text with the documentMode and gpuRendering values it should
    // leave; L"" means unset. A leading or trailing space, a hex form, a leading zero, an empty
    // value or a differently cased element or attribute name all count as not written.
    const Case cases[] = {
        {"", L"", L""},
        {"<documentMode value=\"11001\"/><gpuRendering value=\"1\"/>", L"11001", L"1"},
        {"<documentMode value=\"7000\"/><gpuRendering value=\"0\"/>", L"7000", L"0"},
        {"<documentMode value=\"8888\"/>", L"8888", L""},
        {"<documentMode value=\"9999\"/>", L"9999", L""},
        {"<documentMode value=\"10001\"/>", L"10001", L""},
        {"<documentMode value=\"11000\"/>", L"11000", L""},
        // Anything else is ignored, as if it were not written.
        {"<documentMode value=\"11\"/><gpuRendering value=\"true\"/>", L"", L""},
        {"<documentMode value=\" 9000\"/><gpuRendering value=\"1 \"/>", L"", L""},
        {"<documentMode value=\"0x2AF9\"/><gpuRendering value=\"01\"/>", L"", L""},
        {"<documentMode value=\"\"/><gpuRendering value=\"\"/>", L"", L""},
        {"<DocumentMode value=\"9000\"/><gpuRendering Value=\"1\"/>", L"", L""},
        // The last one wins, an ignored one too.
        {"<documentMode value=\"9000\"/><documentMode value=\"10000\"/>", L"10000", L""},
        {"<gpuRendering value=\"1\"/><gpuRendering value=\"yes\"/>", L"", L""},
    };
    for (const Case& c : cases) {
        const std::string children = c.children;
        CAPTURE(children);
        const CMicroClientConfig record = ReadSettings(Settings(children));
        CHECK(record.GetDocumentMode() == c.documentMode);
        CHECK(record.GetGpuRendering() == c.gpuRendering);
    }
}

TEST_CASE("which elements set a value") {
    struct Case {
        const char* children;
        const wchar_t* clientName;
    };
    // Rows show that &amp; is decoded but a numeric character reference is kept as written. Text
    // and child elements inside clientName leave its value attribute in force. An unknown element
    // before it changes nothing, and an empty value reads as empty.
    const Case cases[] = {
        {"<loginURL/><clientName value=\"A\" />", L""},        // "/>" after the name: open, and never closed
        {"<clientName value=\"A\"/>", L"A"},                    // after a closing quote "/>" closes
        {"<clientName value=\"A\" />", L"A"},
        {"<clientName other=\"x\" value=\"A\" />", L""},         // the first attribute must be "value"
        {"<ClientName value=\"A\" />", L""},                    // keys are case-sensitive
        {"<clientName Value=\"A\" />", L""},
        {"<clientName value=\"A\" /><clientName value=\"B\" />", L"B"},  // the last one wins
        {"<clientName value=\"A\" other=\"x\">text<child value=\"C\" /></clientName>", L"A"},
        {"<clientName value=\"Tom &amp; Jerry\" />", L"Tom & Jerry"},
        {"<clientName value=\"&#20320;\" />", L"&#20320;"},
        {"<unknown value=\"A\" /><clientName value=\"\" />", L""},
    };
    for (const Case& c : cases) {
        const std::string children = c.children;
        CAPTURE(children);
        CHECK(ReadSettings(Settings(children)).GetClientName() == c.clientName);
    }
}

TEST_CASE("rectangles and sizes are integer lists, replaced whole") {
    struct Case {
        const char* value;
        UISize expected;
    };
    // Worked readings: "1235;728" takes the semicolon like a comma. "1235,,728" gives 1235 and 0,
    // with 728 landing past the two fields a size holds. "0x10,5" is not hex: its 0 is the first
    // number and 10 the second. A single number leaves the height at 0.
    const Case cases[] = {
        {"1235,728", {1235, 728}}, {"1235, 728", {1235, 728}}, {"1235;728", {1235, 728}},
        {"1235,,728", {1235, 0}},  {"1235 ,728", {1235, 0}},   {"0x10,5", {0, 10}},
        {"1235", {1235, 0}},       {"", {0, 0}},
    };
    for (const Case& c : cases) {
        const std::string value = c.value;
        CAPTURE(value);
        const auto record = ReadSettings(Settings("<loginFrameSize value=\"" + value + "\" />"));
        CHECK(record.GetLoginFrameSize() == c.expected);
    }
    // A second miniRect with one number replaces all four edges, not just the left one: 1,2,3,4
    // followed by 9 gives 9,0,0,0.
    const auto record = ReadSettings(Settings("<miniRect value=\"1,2,3,4\" /><miniRect value=\"9\" />"));
    CHECK(record.GetMiniRect() == UIRect{9, 0, 0, 0});
}

TEST_CASE("the keyword keeps its spaces and the text may lack a byte-order mark") {
    const std::string body = Settings("<playGamekeyWord value=\" client=pc\" />");
    CHECK(ReadSettings(body).GetPlayGamekeyWord() == L" client=pc");
    // The same body with a UTF-8 byte-order mark in front reads the same.
    CHECK(ReadSettings("\xEF\xBB\xBF" + body).GetPlayGamekeyWord() == L" client=pc");
}

TEST_CASE("a text that does not load leaves every setting at its default") {
    // Each text fails to load: an empty text, a declaration with no root, a root whose
    // "<loginURL/>" opens an element that is never closed, and a single-quoted value. Neither the
    // clientName nor the miniRect in the third text survives.
    const char* texts[] = {
        "",
        "<?xml version=\"1.0\"?>",
        "<microClient><loginURL/><clientName value=\"A\" /><miniRect value=\"1,2,3,4\" /></microClient>",
        "<microClient><clientName value='A' /></microClient>",
    };
    for (const char* text : texts) {
        const std::string t = text;
        CAPTURE(t);
        bool loaded = true;
        CHECK(IsDefault(ReadSettings(t, &loaded)));
        CHECK_FALSE(loaded);
    }
    // A root of any name works; an empty root sets nothing.
    bool loaded = false;
    CHECK(IsDefault(ReadSettings("<settings />", &loaded)));
    CHECK(loaded);
    CHECK(ReadSettings("<anything><clientName value=\"X\" /></anything>").GetClientName() == L"X");
}

TEST_CASE("start-up scales the geometry settings by their edges and leaves the texts") {
    const std::string text = testsupport::ReadFileText(MC_SOURCE_DIR "/resources/settings.xml");
    CMicroClientConfig c = ReadSettings(text);
    // UIScale(144) is 1.5 times 96. Each edge is scaled on its own, and halves round away from
    // zero: 1235 by 728 becomes 1852.5, rounded to 1853, by 1092. miniRect 1057,224,1072,239
    // becomes 1586,336,1608,359, so its width is 22 rather than 15 × 1.5 = 22.5.
    c.ScaleGeometry(UIScale(144));
    CHECK(c.GetLoginFrameSize() == UISize{1853, 1092});
    CHECK(c.GetLoginWebRect() == UIRect{702, 371, 1604, 851});
    CHECK(c.GetMiniRect() == UIRect{1586, 336, 1608, 359});
    CHECK(c.GetCloseRect() == UIRect{1613, 336, 1635, 359});
    CHECK(c.GetPlayGamekeyWord() == L"client=pc");
    CHECK(c.GetClientName() == L"Vantrel");
    CMicroClientConfig unscaled = ReadSettings(text);
    // A default UIScale leaves the geometry exactly as read.
    unscaled.ScaleGeometry(UIScale());
    CHECK(unscaled.GetLoginWebRect() == UIRect{468, 247, 1069, 567});
}

TEST_CASE("every row of the settings table has a key, found again by it, and exactly one field") {
    REQUIRE(CMicroClientConfig::kSettings.size() > 0);
    for (const CMicroClientConfig::Setting& setting : CMicroClientConfig::kSettings) {
        REQUIRE(setting.key != nullptr);
        CAPTURE(std::wstring(setting.key));
        CHECK(CMicroClientConfig::FindSetting(setting.key) == &setting);
        REQUIRE(setting.byDefault != nullptr);
        // Exactly one of the text, rect and size pointers is non-null, so the three tests must sum
        // to 1.
        const int fields = (setting.text != nullptr) + (setting.rect != nullptr) + (setting.size != nullptr);
        CHECK(fields == 1);
        // A choice is held as text, lists its values, and starts unset.
        CHECK((setting.choices != nullptr) == (setting.kind == SettingKind::Choice));
        if (setting.kind != SettingKind::Choice) continue;
        CHECK(setting.IsOptional());
        CHECK(setting.text != nullptr);
        REQUIRE(setting.choices[0] != nullptr);
        // The default is never accepted as a choice, which is what keeps a choice setting unset
        // until a valid value is read.
        CHECK_FALSE(setting.IsChoice(setting.byDefault));
        // The choices array ends at a null pointer, and IsChoice accepts every entry before it.
        for (const wchar_t* const* choice = setting.choices; *choice != nullptr; ++choice)
            CHECK(setting.IsChoice(*choice));
    }
    // An unknown key yields nullptr rather than any row.
    CHECK(CMicroClientConfig::FindSetting(L"nosuchSetting") == nullptr);
}
