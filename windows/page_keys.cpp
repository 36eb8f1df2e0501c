/*
 * Reads a window message into the key table's PageInput, with Ctrl and Alt taken from the thread's
 * keyboard state, and turns PageKeyActionOf's verdict into one of Take's three answers. Only a
 * Backspace outside typing asks the page where its focus is.
 */
#include "windows/page_keys.h"

#include "toolkit/win32/web_browser.h"
#include "windows/core/page_key_rules.h"
#include "windows/page_focus.h"

static_assert(PageKey::kBackspace == VK_BACK && PageKey::kLeft == VK_LEFT && PageKey::kRight == VK_RIGHT &&
                  PageKey::kF5 == VK_F5 && PageKey::kBrowserBack == VK_BROWSER_BACK &&
                  PageKey::kBrowserForward == VK_BROWSER_FORWARD,
              "the key table's codes are Windows' virtual keys");
static_assert(PageKey::kXButton1 == XBUTTON1 && PageKey::kXButton2 == XBUTTON2 &&
                  PageKey::kCommandBack == APPCOMMAND_BROWSER_BACKWARD &&
                  PageKey::kCommandForward == APPCOMMAND_BROWSER_FORWARD,
              "the key table's buttons and commands are Windows' own");

namespace {

// The context code of a key message: Alt was down.
constexpr LPARAM kAltDown = LPARAM{1} << 29;

bool IsKeyDown(int key) { return ::GetKeyState(key) < 0; }

// The message as the key table reads it; false for one it does not read.
bool ReadInput(const MSG& msg, PageInput& input) {
    input.ctrl = IsKeyDown(VK_CONTROL);
    input.alt = IsKeyDown(VK_MENU);
    switch (msg.message) {
    case WM_KEYDOWN: input.kind = PageInput::Kind::KeyDown; break;
    case WM_KEYUP: input.kind = PageInput::Kind::KeyUp; break;
    case WM_SYSKEYDOWN:
        input.kind = PageInput::Kind::SysKeyDown;
        // A system key press also counts Alt down when the message's context bit says so, even if
        // GetKeyState does not.
        input.alt = input.alt || (msg.lParam & kAltDown) != 0;
        break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
        input.kind = PageInput::Kind::XButton;
        // Side buttons and application commands carry their code elsewhere and return early, so
        // the wParam read at the end never overwrites it.
        input.code = GET_XBUTTON_WPARAM(msg.wParam);
        return true;
    case WM_APPCOMMAND:
        input.kind = PageInput::Kind::AppCommand;
        input.code = GET_APPCOMMAND_LPARAM(msg.lParam);
        return true;
    default: return false;
    }
    input.code = static_cast<uint32_t>(msg.wParam);
    return true;
}

}  // namespace

namespace PageKeys {

Input Take(const MSG& msg, CWebBrowserUI* browser) {
    PageInput input{PageInput::Kind::KeyDown, 0};
    if (!ReadInput(msg, input)) return Input::Other;
    switch (PageKeyActionOf(input)) {
    case PageKeyAction::PassOn: return Input::Other;
    case PageKeyAction::Reload: return Input::Reload;
    case PageKeyAction::DropOutsideTyping:
        // Where the focus cannot be known, Backspace may be deleting text.
        if (browser == nullptr || FocusOf(browser->GetWebBrowser2()) != PageFocus::NotTyping) return Input::Other;
        return Input::Dropped;
    case PageKeyAction::Drop: return Input::Dropped;
    }
    // Reached only for an action value outside the cases above, which then passes on.
    return Input::Other;
}

}  // namespace PageKeys
