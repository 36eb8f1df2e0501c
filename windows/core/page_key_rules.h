// The keys and buttons that would take the player out of the game: the
// browser control moves the page's history on Backspace outside a text field,
// Alt+Left and Alt+Right, the Browser Back and Forward keys and the mouse's
// side buttons (X1, X2), and opens windows and dialogs of its own on Ctrl+N,
// Ctrl+O, Ctrl+P and Ctrl+L. The shell takes them before the page sees them,
// in both windows, and they do nothing. F5 and Ctrl+R still reload.
//
// Key codes, mouse buttons and commands are Windows' own numbers (the
// Windows side checks them against its headers), so that this table is
// built and tested without Windows.
#pragma once

#include <cstdint>

namespace PageKey {
constexpr uint32_t kBackspace = 0x08;       // VK_BACK
constexpr uint32_t kLeft = 0x25;            // VK_LEFT
constexpr uint32_t kRight = 0x27;           // VK_RIGHT
constexpr uint32_t kF5 = 0x74;              // VK_F5
constexpr uint32_t kBrowserBack = 0xA6;     // VK_BROWSER_BACK
constexpr uint32_t kBrowserForward = 0xA7;  // VK_BROWSER_FORWARD
// XBUTTON1 and XBUTTON2, the mouse's side buttons (back and forward).
constexpr uint32_t kXButton1 = 0x0001;
constexpr uint32_t kXButton2 = 0x0002;
// APPCOMMAND_BROWSER_BACKWARD and APPCOMMAND_BROWSER_FORWARD.
constexpr uint32_t kCommandBack = 1;
constexpr uint32_t kCommandForward = 2;
}  // namespace PageKey

// One input as the message loop takes it.
struct PageInput {
    enum class Kind {
        KeyDown,      // WM_KEYDOWN: `code` a virtual-key code
        SysKeyDown,   // WM_SYSKEYDOWN: `code` a virtual-key code
        KeyUp,        // WM_KEYUP: `code` a virtual-key code
        XButton,      // WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK: `code` the button
        AppCommand,   // WM_APPCOMMAND: `code` the command
    };
    Kind kind;
    uint32_t code;
    bool ctrl = false;
    bool alt = false;
};

enum class PageKeyAction {
    PassOn,             // not the shell's: it goes on to the page
    Drop,               // it does nothing
    DropOutsideTyping,  // Backspace: it goes on to a text field, input or editable
                        // content that has the focus, and does nothing elsewhere
    Reload,             // the window reloads its page (or leaves it to the page)
};

PageKeyAction PageKeyActionOf(const PageInput& input);

// What the page's focused element is, as far as Backspace goes.
struct FocusedElement {
    const wchar_t* tag;         // the tag name, such as "INPUT", in any letter case
    const wchar_t* inputType;   // the type attribute of an INPUT ("" for none)
    bool contentEditable;       // the element is editable content (contenteditable, designMode)
    bool readOnly;              // an INPUT that is read-only
};

// True when Backspace deletes in the element: editable content, a text
// area, and an INPUT that takes text and is not read-only. An INPUT takes
// text unless its type is one of button, checkbox, color, file, hidden,
// image, radio, range, reset and submit: the browser takes any other type,
// one it does not know among them, as a text field.
bool TakesTyping(const FocusedElement& element);
