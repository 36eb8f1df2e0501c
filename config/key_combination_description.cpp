// The descriptions of what is wrong with a key combination, for mc-pack's
// messages. A file of its own, so that the shell, which shows none of them,
// does not carry them.
#include "config/key_combination.h"
#include "toolkit/core/text_encoding.h"

std::string KeyCombinationResult::Description() const {
    const std::string quoted = "\"" + WideToUtf8(part) + "\"";
    switch (status) {
    case KeyCombinationStatus::Ok:
    case KeyCombinationStatus::Off: return std::string();
    case KeyCombinationStatus::EmptyPart: return "a \"+\" with no name on one side";
    case KeyCombinationStatus::UnknownName:
        return quoted + " is neither a modifier (Ctrl, Alt, Shift, Win) nor a key (a letter, a digit or F1-F24)";
    case KeyCombinationStatus::NoKey: return "no key after the modifiers";
    case KeyCombinationStatus::NoModifier:
        return "the key " + quoted + " has no modifier, so it would be taken from every program";
    case KeyCombinationStatus::KeyNotLast: return "the modifier " + quoted + " comes after the key";
    case KeyCombinationStatus::TwoKeys: return quoted + " is a second key; a combination has one";
    case KeyCombinationStatus::RepeatedModifier: return "the modifier " + quoted + " is written twice";
    }
    return std::string();
}
