/*
 * Checks the parser and printer for keyboard shortcuts written as plus-separated modifiers
 * followed by one key, and the default boss key of the settings record. Each text in a table goes
 * through ReadKeyCombination. The test checks the status, the modifiers and key, the malformed
 * flag and its description, and then either the fixed text from KeyCombinationText with a
 * read-back round trip or the part named as at fault. A second case checks how fault descriptions
 * are worded. A third drives CMicroClientConfig through SetConfigValue and GetBossKey.
 */
#include <doctest/doctest.h>

#include <string>

#include "config/client_config.h"
#include "config/key_combination.h"

namespace {

using Status = KeyCombinationStatus;
// The aliases keep the table's bit masks short; the modifiers are separate bits and are combined
// with |.
constexpr unsigned kAlt = kModifierAlt;
constexpr unsigned kCtrl = kModifierCtrl;
constexpr unsigned kShift = kModifierShift;
constexpr unsigned kWin = kModifierWin;

}  // namespace

TEST_CASE("key combinations read as modifiers and one key, and are written back in one fixed form") {
    struct Case {
        const wchar_t* text;
        Status status;
        unsigned modifiers;
        unsigned key;
        const wchar_t* fixed;  // KeyCombinationText, or the part at fault
    };
    // The fixed form always orders modifiers Ctrl, Alt, Shift, Win, whatever the input order.
    // Names match without regard to case, and spaces around parts are trimmed. Function keys run
    // from F1 to F24 only, without a leading zero, and give the codes 0x70 for F1 up to 0x87 for
    // F24. Only + splits parts, so Alt,Q is one unknown name. Q+Alt fails at Alt because the key
    // must come last.
    const Case cases[] = {
        {L"Alt+Shift+Q", Status::Ok, kAlt | kShift, 'Q', L"Alt+Shift+Q"},
        {L"shift+ALT+q", Status::Ok, kAlt | kShift, 'Q', L"Alt+Shift+Q"},
        {L" Win + Ctrl + 7 ", Status::Ok, kWin | kCtrl, '7', L"Ctrl+Win+7"},
        {L"Ctrl+Alt+Shift+Win+Z", Status::Ok, kCtrl | kAlt | kShift | kWin, 'Z', L"Ctrl+Alt+Shift+Win+Z"},
        {L"Ctrl+F1", Status::Ok, kCtrl, 0x70, L"Ctrl+F1"},
        {L"alt+f12", Status::Ok, kAlt, 0x7B, L"Alt+F12"},
        {L"Shift+F24", Status::Ok, kShift, 0x87, L"Shift+F24"},
        {L"Alt+0", Status::Ok, kAlt, '0', L"Alt+0"},
        {L"", Status::Off, 0, 0, L""},
        {L"Alt++Q", Status::EmptyPart, 0, 0, L""},
        {L"+Q", Status::EmptyPart, 0, 0, L""},
        {L"Alt+Q+", Status::EmptyPart, 0, 0, L""},
        {L" ", Status::EmptyPart, 0, 0, L""},
        {L"Alt+ +Q", Status::EmptyPart, 0, 0, L""},
        {L"Alt+Foo", Status::UnknownName, 0, 0, L"Foo"},
        {L"Control+Q", Status::UnknownName, 0, 0, L"Control"},
        {L"Alt+F25", Status::UnknownName, 0, 0, L"F25"},
        {L"Alt+F0", Status::UnknownName, 0, 0, L"F0"},
        {L"Alt+F01", Status::UnknownName, 0, 0, L"F01"},
        {L"Alt+F100", Status::UnknownName, 0, 0, L"F100"},
        {L"Alt+Esc", Status::UnknownName, 0, 0, L"Esc"},
        {L"Alt+\u00C4", Status::UnknownName, 0, 0, L"\u00C4"},
        {L"Alt+-", Status::UnknownName, 0, 0, L"-"},
        {L"Alt,Q", Status::UnknownName, 0, 0, L"Alt,Q"},
        {L"Alt+Shift", Status::NoKey, 0, 0, L""},
        {L"Q", Status::NoModifier, 0, 0, L"Q"},
        {L"f5", Status::NoModifier, 0, 0, L"f5"},
        {L"Q+Alt", Status::KeyNotLast, 0, 0, L"Alt"},
        {L"Alt+Q+W", Status::TwoKeys, 0, 0, L"W"},
        {L"Alt+Q+F2", Status::TwoKeys, 0, 0, L"F2"},
        {L"Alt+alt+Q", Status::RepeatedModifier, 0, 0, L"alt"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.text));
        const KeyCombinationResult read = ReadKeyCombination(c.text);
        CHECK(read.status == c.status);
        CHECK(read.combination.modifiers == c.modifiers);
        CHECK(read.combination.key == c.key);
        // Only Ok and Off count as well formed, so an empty text switches the shortcut off instead
        // of being an error.
        CHECK(read.IsMalformed() == (c.status != Status::Ok && c.status != Status::Off));
        // A description exists exactly when the result is malformed.
        CHECK(read.Description().empty() == !read.IsMalformed());
        if (c.status == Status::Ok) {
            CHECK(KeyCombinationText(read.combination) == c.fixed);
            // The fixed form reads back as the same combination.
            CHECK(ReadKeyCombination(KeyCombinationText(read.combination)).combination == read.combination);
        } else {
            // Every fault leaves the combination cleared, so a bad text never yields a half-read
            // shortcut.
            CHECK(read.part == c.fixed);
            CHECK_FALSE(read.combination.IsSet());
        }
    }
}

// The part at fault appears in double quotes. A text with no modifier names its key as written, so
// F5 stays F5.
TEST_CASE("a fault's description names the part at fault") {
    CHECK(ReadKeyCombination(L"Alt+Foo").Description().find("\"Foo\"") != std::string::npos);
    CHECK(ReadKeyCombination(L"Alt+Q+W").Description().find("\"W\"") != std::string::npos);
    CHECK(ReadKeyCombination(L"F5").Description().find("\"F5\" has no modifier") != std::string::npos);
}

// A fresh record starts at Alt+Shift+Q. Setting the text to empty stores it empty, and that reads
// back as Off, not as the default again.
TEST_CASE("the settings record holds the boss key Alt+Shift+Q until the text gives another, or none") {
    CMicroClientConfig record;
    CHECK(record.GetBossKey() == L"Alt+Shift+Q");
    CHECK(ReadKeyCombination(record.GetBossKey().Str()).combination ==
          KeyCombination{kModifierAlt | kModifierShift, 'Q'});
    record.SetConfigValue(L"bossKey", L"Ctrl+F9");
    CHECK(record.GetBossKey() == L"Ctrl+F9");
    record.SetConfigValue(L"bossKey", L"");
    CHECK(record.GetBossKey() == L"");
    CHECK(ReadKeyCombination(record.GetBossKey().Str()).status == KeyCombinationStatus::Off);
}
