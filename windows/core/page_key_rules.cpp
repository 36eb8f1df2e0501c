/*
 * Sorts each input the message loop takes into an action for the shell: PageKeyActionOf picks by
 * message kind and hands key-downs to KeyDownAction, whose DropOutsideTyping answer the caller
 * settles with TakesTyping on the focused element. Nothing here keeps state between calls;
 * SameNoCase compares tag and type names without regard to letter case.
 */
#include "windows/core/page_key_rules.h"

#include <cwchar>

namespace {

// A capital letter's ASCII code is also its virtual-key code, so Letter('N') is the code of the N
// key.
constexpr uint32_t Letter(char c) { return static_cast<uint32_t>(c); }

// Upper-cases only a to z in `text` and needs `upper` all capitals; true only when both end at the
// same place, so "INPUTS" fails against "INPUT", and a null `text` never matches.
bool SameNoCase(const wchar_t* text, const wchar_t* upper) {
    if (text == nullptr) return false;
    for (;; ++text, ++upper) {
        const wchar_t c = (*text >= L'a' && *text <= L'z') ? static_cast<wchar_t>(*text - L'a' + L'A') : *text;
        if (c != *upper) return false;
        if (c == L'\0') return true;
    }
}

PageKeyAction KeyDownAction(const PageInput& input) {
    // With Alt (Ctrl+Alt is AltGr, which types characters) none is the shell's.
    if (input.alt) return PageKeyAction::PassOn;
    // These hold with or without Ctrl: Ctrl+F5 reloads as F5 does, and Ctrl+Backspace is still
    // DropOutsideTyping.
    switch (input.code) {
    case PageKey::kBackspace: return PageKeyAction::DropOutsideTyping;
    case PageKey::kBrowserBack:
    case PageKey::kBrowserForward: return PageKeyAction::Drop;
    case PageKey::kF5: return PageKeyAction::Reload;
    default: break;
    }
    if (!input.ctrl) return PageKeyAction::PassOn;
    switch (input.code) {
    case Letter('N'):
    case Letter('O'):
    case Letter('P'):
    case Letter('L'): return PageKeyAction::Drop;
    case Letter('R'): return PageKeyAction::Reload;
    default: return PageKeyAction::PassOn;
    }
}

}  // namespace

PageKeyAction PageKeyActionOf(const PageInput& input) {
    switch (input.kind) {
    case PageInput::Kind::KeyDown: return KeyDownAction(input);
    case PageInput::Kind::SysKeyDown:
        // Alt with a key arrives as WM_SYSKEYDOWN; any other system key, Alt+F4 among them, passes
        // on.
        return input.alt && (input.code == PageKey::kLeft || input.code == PageKey::kRight) ? PageKeyAction::Drop
                                                                                            : PageKeyAction::PassOn;
    // The Browser keys' key-up too: a key-up can make the system's
    // WM_APPCOMMAND for the key.
    case PageInput::Kind::KeyUp:
        return input.code == PageKey::kBrowserBack || input.code == PageKey::kBrowserForward ? PageKeyAction::Drop
                                                                                             : PageKeyAction::PassOn;
    case PageInput::Kind::XButton:
        return input.code == PageKey::kXButton1 || input.code == PageKey::kXButton2 ? PageKeyAction::Drop
                                                                                    : PageKeyAction::PassOn;
    case PageInput::Kind::AppCommand:
        return input.code == PageKey::kCommandBack || input.code == PageKey::kCommandForward ? PageKeyAction::Drop
                                                                                             : PageKeyAction::PassOn;
    }
    // Reached only by a kind outside the enum's named values.
    return PageKeyAction::PassOn;
}

bool TakesTyping(const FocusedElement& element) {
    if (element.contentEditable || SameNoCase(element.tag, L"TEXTAREA")) return true;
    // Any other tag, or a null one, takes no typing.
    if (!SameNoCase(element.tag, L"INPUT") || element.readOnly) return false;
    static const wchar_t* const kNoText[] = {L"BUTTON", L"CHECKBOX", L"COLOR", L"FILE",  L"HIDDEN",
                                             L"IMAGE",  L"RADIO",    L"RANGE", L"RESET", L"SUBMIT"};
    // A null or empty type matches none of these, so such an INPUT counts as a text field.
    for (const wchar_t* type : kNoText)
        if (SameNoCase(element.inputType, type)) return false;
    return true;
}
