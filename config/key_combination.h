// Key combinations as operators write them in the settings, such as
// "Alt+Shift+Q": modifiers (Ctrl, Alt, Shift, Win) and one key (a letter, a
// digit or F1-F24) joined by "+". Names are read without regard to letter
// case and may have spaces around them; the shell shows a combination in
// one fixed form, modifiers in the order Ctrl, Alt, Shift, Win.
#pragma once

#include <string>

// Modifier bits, the values of RegisterHotKey's MOD_ALT, MOD_CONTROL,
// MOD_SHIFT and MOD_WIN.
enum KeyModifier : unsigned {
    kModifierAlt = 0x1,
    kModifierCtrl = 0x2,
    kModifierShift = 0x4,
    kModifierWin = 0x8,
};

struct KeyCombination {
    static constexpr unsigned kFirstFunctionKey = 0x70;  // VK_F1
    static constexpr unsigned kFunctionKeys = 24;        // F1 to F24

    unsigned modifiers = 0;  // KeyModifier bits; at least one
    // The key's Windows virtual-key code: 'A'-'Z', '0'-'9', or 0x70 (F1) to
    // 0x87 (F24). 0: no combination.
    unsigned key = 0;

    bool IsSet() const { return key != 0; }
    // F1 to F24, as opposed to a letter or digit, which types a character.
    bool IsFunctionKey() const { return key >= kFirstFunctionKey && key < kFirstFunctionKey + kFunctionKeys; }
    bool operator==(const KeyCombination& other) const { return modifiers == other.modifiers && key == other.key; }
};

// What reading a combination found.
enum class KeyCombinationStatus {
    Ok,                // a combination
    Off,               // the empty text: no combination, on purpose
    EmptyPart,         // nothing between two "+", or before the first or after the last
    UnknownName,       // a part that is neither a modifier nor a key
    NoKey,             // modifiers only
    NoModifier,        // a key alone: it would be taken from every program
    KeyNotLast,        // a modifier after the key
    TwoKeys,           // more than one key
    RepeatedModifier,  // the same modifier twice
};

struct KeyCombinationResult {
    KeyCombinationStatus status = KeyCombinationStatus::Off;
    KeyCombination combination;  // set when status is Ok
    std::wstring part;           // the part at fault, for the messages

    bool IsMalformed() const { return status != KeyCombinationStatus::Ok && status != KeyCombinationStatus::Off; }
    // What is wrong, in English, naming the part at fault; "" when nothing is.
    std::string Description() const;
};

KeyCombinationResult ReadKeyCombination(const std::wstring& text);

// The fixed form: "Ctrl+Alt+Shift+Win+Q", with only the modifiers held;
// "" for no combination.
std::wstring KeyCombinationText(const KeyCombination& combination);
