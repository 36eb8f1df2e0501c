/*
 * Reads and writes key combinations. ReadKeyCombination splits the text at each "+", trims spaces
 * from each part and classifies the part as a modifier (ModifierOf) or a key (KeyOf). It returns
 * at the first fault, naming that part. KeyCombinationText writes the fixed form from the same
 * kModifierNames table, so the table's order is the output order. Names match without regard to
 * ASCII letter case.
 */
#include "config/key_combination.h"

#include <utility>

namespace {

struct ModifierName {
    const wchar_t* name;
    KeyModifier bit;
};

// In the order the fixed form writes them.
const ModifierName kModifierNames[] = {
    {L"Ctrl", kModifierCtrl},
    {L"Alt", kModifierAlt},
    {L"Shift", kModifierShift},
    {L"Win", kModifierWin},
};

constexpr unsigned kF1 = KeyCombination::kFirstFunctionKey;
constexpr unsigned kFunctionKeys = KeyCombination::kFunctionKeys;

// Only ASCII a-z is folded; other characters compare as they are.
wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool SameName(const std::wstring& part, const wchar_t* name) {
    size_t i = 0;
    for (; i < part.size() && name[i] != L'\0'; ++i)
        if (AsciiUpper(part[i]) != AsciiUpper(name[i])) return false;
    // Both strings must also end together: "Ctr" and "Ctrlx" both fail against "Ctrl".
    return i == part.size() && name[i] == L'\0';
}

unsigned ModifierOf(const std::wstring& part) {
    for (const ModifierName& modifier : kModifierNames)
        if (SameName(part, modifier.name)) return modifier.bit;
    return 0;
}

// The virtual-key code of a key name, 0 for none.
unsigned KeyOf(const std::wstring& part) {
    // A single letter or digit is its own virtual-key code once uppercased: "q" gives 'Q'.
    if (part.size() == 1) {
        const wchar_t c = AsciiUpper(part[0]);
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return c;
        return 0;
    }
    // F followed by one or two digits: "F12" gives 0x70 + 12 - 1 = 0x7B, while "F25", "F0" and
    // "Fx" give 0.
    if (part.size() > 3 || AsciiUpper(part[0]) != L'F') return 0;
    unsigned number = 0;
    for (size_t i = 1; i < part.size(); ++i) {
        if (part[i] < L'0' || part[i] > L'9') return 0;
        number = number * 10 + static_cast<unsigned>(part[i] - L'0');
    }
    // "F01" is not a key name.
    if (part[1] == L'0' || number < 1 || number > kFunctionKeys) return 0;
    return kF1 + number - 1;
}

std::wstring Trimmed(const std::wstring& text) {
    // Only spaces are trimmed, not tabs. A part of spaces alone becomes empty.
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return std::wstring();
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

KeyCombinationResult Fault(KeyCombinationStatus status, std::wstring part) {
    KeyCombinationResult result;
    result.status = status;
    result.part = std::move(part);
    return result;
}

}  // namespace

KeyCombinationResult ReadKeyCombination(const std::wstring& text) {
    // Empty text is Off, not a fault. Text of spaces alone is EmptyPart instead.
    if (text.empty()) return KeyCombinationResult{};
    KeyCombination combination;
    std::wstring keyPart;
    size_t start = 0;
    for (;;) {
        const size_t plus = text.find(L'+', start);
        const std::wstring part =
            Trimmed(text.substr(start, plus == std::wstring::npos ? std::wstring::npos : plus - start));
        // For example "Alt++Q", or a leading or trailing "+".
        if (part.empty()) return Fault(KeyCombinationStatus::EmptyPart, part);
        if (const unsigned modifier = ModifierOf(part)) {
            // A modifier after the key is caught before a repeat: in "Alt+Q+Alt" the second Alt is
            // KeyNotLast.
            if (combination.key != 0) return Fault(KeyCombinationStatus::KeyNotLast, part);
            if (combination.modifiers & modifier) return Fault(KeyCombinationStatus::RepeatedModifier, part);
            combination.modifiers |= modifier;
        } else if (const unsigned key = KeyOf(part)) {
            if (combination.key != 0) return Fault(KeyCombinationStatus::TwoKeys, part);
            combination.key = key;
            keyPart = part;
        } else {
            return Fault(KeyCombinationStatus::UnknownName, part);
        }
        if (plus == std::wstring::npos) break;
        start = plus + 1;
    }
    // "Ctrl+Alt" gives NoKey with no part; "Q" alone gives NoModifier naming "Q".
    if (combination.key == 0) return Fault(KeyCombinationStatus::NoKey, std::wstring());
    if (combination.modifiers == 0) return Fault(KeyCombinationStatus::NoModifier, keyPart);
    KeyCombinationResult result;
    result.status = KeyCombinationStatus::Ok;
    result.combination = combination;
    return result;
}

std::wstring KeyCombinationText(const KeyCombination& combination) {
    // Only the key decides whether a combination is set.
    if (!combination.IsSet()) return std::wstring();
    std::wstring text;
    for (const ModifierName& modifier : kModifierNames)
        if (combination.modifiers & modifier.bit) text += std::wstring(modifier.name) + L"+";
    if (combination.IsFunctionKey()) {
        // F1 to F24, written by hand: to_wstring would bring the printf family in.
        const unsigned number = combination.key - kF1 + 1;
        text += L'F';
        if (number >= 10) text += static_cast<wchar_t>(L'0' + number / 10);
        return text + static_cast<wchar_t>(L'0' + number % 10);
    }
    // A letter's or digit's code is its own character.
    return text + static_cast<wchar_t>(combination.key);
}
