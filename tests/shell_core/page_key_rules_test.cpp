/*
 * Checks PageKeyActionOf, which sorts a key, side button or app command into Drop,
 * DropOutsideTyping, Reload or PassOn. It also checks TakesTyping, which decides whether the
 * focused element counts as typing. In these cases Backspace is the only input answered with
 * DropOutsideTyping, and TakesTyping covers which elements take it as deletion. A PageInput is
 * written as kind and key, then Ctrl and Alt flags that default to false.
 */
#include <doctest/doctest.h>

#include <string>

#include "windows/core/page_key_rules.h"

namespace {

using Kind = PageInput::Kind;
// Raw virtual-key and app-command numbers for inputs that PageKey is not used for here; every case
// built from them expects PassOn.
constexpr uint32_t kF4 = 0x73;
constexpr uint32_t kTab = 0x09;
constexpr uint32_t kBrowserRefresh = 0xA8;   // VK_BROWSER_REFRESH
constexpr uint32_t kCommandRefresh = 3;      // APPCOMMAND_BROWSER_REFRESH
constexpr uint32_t kCommandVolumeUp = 10;    // APPCOMMAND_VOLUME_UP

}  // namespace

TEST_CASE("the keys and buttons that would leave the game do nothing, and F5 and Ctrl+R reload") {
    struct Case {
        const char* name;
        PageInput input;
        PageKeyAction action;
    };
    using A = PageKeyAction;
    // Only a key-down Backspace is dropped outside typing, with or without Ctrl; its release
    // passes on. Alt+Left and Alt+Right are dropped only as system keys with Alt held. The browser
    // back and forward keys drop on both press and release. X1 and X2 drop, but no other side
    // button does, and only the back and forward app commands drop.
    const Case cases[] = {
        {"Backspace", {Kind::KeyDown, PageKey::kBackspace}, A::DropOutsideTyping},
        {"Ctrl+Backspace", {Kind::KeyDown, PageKey::kBackspace, true}, A::DropOutsideTyping},
        {"Alt+Left", {Kind::SysKeyDown, PageKey::kLeft, false, true}, A::Drop},
        {"Alt+Right", {Kind::SysKeyDown, PageKey::kRight, false, true}, A::Drop},
        {"Browser Back", {Kind::KeyDown, PageKey::kBrowserBack}, A::Drop},
        {"Browser Forward", {Kind::KeyDown, PageKey::kBrowserForward}, A::Drop},
        {"Browser Back released", {Kind::KeyUp, PageKey::kBrowserBack}, A::Drop},
        {"Browser Forward released", {Kind::KeyUp, PageKey::kBrowserForward}, A::Drop},
        {"X1", {Kind::XButton, PageKey::kXButton1}, A::Drop},
        {"X2", {Kind::XButton, PageKey::kXButton2}, A::Drop},
        {"the back command", {Kind::AppCommand, PageKey::kCommandBack}, A::Drop},
        {"the forward command", {Kind::AppCommand, PageKey::kCommandForward}, A::Drop},
        {"Ctrl+N", {Kind::KeyDown, 'N', true}, A::Drop},
        {"Ctrl+O", {Kind::KeyDown, 'O', true}, A::Drop},
        {"Ctrl+P", {Kind::KeyDown, 'P', true}, A::Drop},
        {"Ctrl+L", {Kind::KeyDown, 'L', true}, A::Drop},
        {"F5", {Kind::KeyDown, PageKey::kF5}, A::Reload},
        {"Ctrl+F5", {Kind::KeyDown, PageKey::kF5, true}, A::Reload},
        {"Ctrl+R", {Kind::KeyDown, 'R', true}, A::Reload},
        // Left to the page.
        {"N alone", {Kind::KeyDown, 'N'}, A::PassOn},
        {"R alone", {Kind::KeyDown, 'R'}, A::PassOn},
        {"Ctrl+A", {Kind::KeyDown, 'A', true}, A::PassOn},
        {"AltGr+N (Ctrl+Alt)", {Kind::KeyDown, 'N', true, true}, A::PassOn},
        {"AltGr+R", {Kind::KeyDown, 'R', true, true}, A::PassOn},
        {"Left", {Kind::KeyDown, PageKey::kLeft}, A::PassOn},
        {"Tab", {Kind::KeyDown, kTab}, A::PassOn},
        {"Left released", {Kind::KeyUp, PageKey::kLeft}, A::PassOn},
        {"Backspace released", {Kind::KeyUp, PageKey::kBackspace}, A::PassOn},
        {"Browser Refresh", {Kind::KeyDown, kBrowserRefresh}, A::PassOn},
        {"Alt+F4", {Kind::SysKeyDown, kF4, false, true}, A::PassOn},
        {"F10 (a system key without Alt)", {Kind::SysKeyDown, 0x79}, A::PassOn},
        {"Left as a system key without Alt", {Kind::SysKeyDown, PageKey::kLeft}, A::PassOn},
        {"another side button", {Kind::XButton, 0x0004}, A::PassOn},
        {"the refresh command", {Kind::AppCommand, kCommandRefresh}, A::PassOn},
        {"the volume command", {Kind::AppCommand, kCommandVolumeUp}, A::PassOn},
    };
    // Ctrl+N, O, P and L drop, and Ctrl+R reloads, only with Alt clear; Ctrl with Alt, as AltGr
    // sends it, passes on. F5 reloads with or without Ctrl. The browser refresh key, the refresh
    // app command, Alt+F4 and letters without Ctrl all pass on.
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        CHECK(PageKeyActionOf(c.input) == c.action);
    }
}

TEST_CASE("Backspace deletes in editable content, text areas and inputs that take text") {
    struct Case {
        FocusedElement element;
        bool typing;
    };
    // Tag and input type compare without regard to case and as whole words, so INPUTS is not an
    // input. An input takes typing unless its type is one of the ten non-text types listed; an
    // empty or unknown type counts as text. Read-only stops an input but not a textarea.
    // contentEditable makes any tag count, and a null tag gives false.
    const Case cases[] = {
        {{L"INPUT", L"", false, false}, true},
        {{L"input", L"text", false, false}, true},
        {{L"INPUT", L"password", false, false}, true},
        {{L"INPUT", L"search", false, false}, true},
        {{L"INPUT", L"Email", false, false}, true},
        {{L"INPUT", L"number", false, false}, true},
        {{L"INPUT", L"madeup", false, false}, true},     // the browser takes an unknown type as text
        {{L"TEXTAREA", L"", false, false}, true},
        {{L"textarea", L"", false, true}, true},
        {{L"DIV", L"", true, false}, true},             // contenteditable
        {{L"BODY", L"", true, false}, true},            // designMode
        {{L"INPUT", L"text", false, true}, false},      // read-only
        {{L"INPUT", L"checkbox", false, false}, false},
        {{L"INPUT", L"RADIO", false, false}, false},
        {{L"INPUT", L"button", false, false}, false},
        {{L"INPUT", L"submit", false, false}, false},
        {{L"INPUT", L"reset", false, false}, false},
        {{L"INPUT", L"image", false, false}, false},
        {{L"INPUT", L"file", false, false}, false},
        {{L"INPUT", L"hidden", false, false}, false},
        {{L"INPUT", L"range", false, false}, false},
        {{L"INPUT", L"color", false, false}, false},
        {{L"BODY", L"", false, false}, false},
        {{L"DIV", L"", false, false}, false},
        {{L"A", L"", false, false}, false},
        {{L"SELECT", L"", false, false}, false},
        {{L"BUTTON", L"", false, false}, false},
        {{L"INPUTS", L"", false, false}, false},
        {{nullptr, nullptr, false, false}, false},
    };
    for (const Case& c : cases) {
        // A null tag or type is shown as (null), so wcslen never gets a null pointer. Each wide
        // character is narrowed only for the message.
        const wchar_t* tag = c.element.tag != nullptr ? c.element.tag : L"(null)";
        const wchar_t* type = c.element.inputType != nullptr ? c.element.inputType : L"(null)";
        CAPTURE(std::string(tag, tag + std::wcslen(tag)) + " " + std::string(type, type + std::wcslen(type)));
        CAPTURE(c.element.contentEditable);
        CAPTURE(c.element.readOnly);
        CHECK(TakesTyping(c.element) == c.typing);
    }
}
