/*
 * Implements the login page frame. On creation it becomes a borderless layered pop-up. InitWindow
 * wires the layout's browser to the login page, the error panel and the new-window stage, and
 * registers for input preview. A navigation that OpensGame matches is cancelled and passed to
 * HandOff, which creates the game window once and hides both login windows.
 */
#include "windows/web_frame.h"

#include "config/client_config.h"
#include "config/launch_block.h"
#include "toolkit/win32/web_browser.h"
#include "windows/login_window.h"
#include "windows/page_keys.h"
#include "windows/play_frame.h"
#include "windows/shell_window.h"

namespace {

constexpr COLORREF kSeeThroughKey = RGB(0, 255, 0);
constexpr DWORD kClearedExStyles = WS_EX_APPWINDOW | WS_EX_DLGMODALFRAME | 0x00CF0000;

}  // namespace

CUIString GameAddressFrom(const CUIString& address) {
    const int at = address.Find(L"http://");
    return at > 0 ? address.Right(address.GetLength() - at) : address;
}

CMircroClientWebFrame::~CMircroClientWebFrame() {
    // Unregistering keeps the message loop from calling PreviewInput on an object being destroyed.
    UIMessageLoop::RemoveInputPreview(this);
    if (m_pPlayFrame != nullptr && ::IsWindow(m_pPlayFrame->GetHWND())) ::DestroyWindow(m_pPlayFrame->GetHWND());
}

void CMircroClientWebFrame::OnFinalMessage(HWND hWnd) {
    // The login window drops its pointer to this frame before the object deletes itself.
    if (CMicroClientLogin* login = GetLoginWindow()) login->ForgetWebFrame(this);
    DeleteWindowObject(this, hWnd);
}

LRESULT CMircroClientWebFrame::OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    WindowImplBase::OnCreate(msg, wParam, lParam, handled);

    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    style &= ~(WS_CAPTION | WS_CLIPCHILDREN);
    style |= WS_CLIPSIBLINGS | WS_POPUP;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style);

    LONG exStyle = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    exStyle &= ~kClearedExStyles;
    exStyle |= WS_EX_LAYERED;
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, exStyle);
    // Pure green pixels of the page are see-through and let clicks pass.
    ::SetLayeredWindowAttributes(m_hWnd, kSeeThroughKey, 0, LWA_COLORKEY);
    handled = TRUE;
    return 0;
}

void CMircroClientWebFrame::InitWindow() {
    CWebBrowserUI* browser = AsWebBrowser(m_pm.FindControl(L"WebBrowser"));
    // Without a browser control or a login page in the launch data, the frame keeps no browser
    // pointer, attaches no error panel and previews no input.
    if (browser == nullptr) return;
    CUIString loginPage;
    if (!ReadLaunchField(kLoginPageField, loginPage)) return;
    browser->SetHomePage(loginPage);
    m_pWebBrowser = browser;
    // The browser's events reach this window through the error panel and the new-window stage.
    m_errorPanel.Attach(m_hWnd, m_pm, browser, m_newWindows.Before(*this));
    if (!browser->IsVisible()) browser->SetVisible(true);
    UIMessageLoop::AddInputPreview(this);
}

bool CMircroClientWebFrame::PreviewInput(const MSG& msg) {
    // F5 and Ctrl+R are left to the browser, which reloads the login page.
    return PageKeys::Take(msg, m_pWebBrowser) == PageKeys::Input::Dropped;
}

LRESULT CMircroClientWebFrame::OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    return m_errorPanel.HitTest(WindowImplBase::OnNcHitTest(msg, wParam, lParam, handled), lParam);
}

LRESULT CMircroClientWebFrame::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    if (msg == WM_TIMER && m_errorPanel.OnTimer(wParam)) return 0;
    return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

BOOL CMircroClientWebFrame::UpdatePosition(int x, int y, int right, int bottom) {
    int left = x + m_nOffsetX;
    int top = y + m_nOffsetY;
    // While both offsets are zero the call records (x, y) and the size; later calls add the offset
    // again. Example: a first call (10, 20, 810, 620) places an 800×600 frame at (10, 20); a later
    // call (100, 50, …) places it at (110, 70), its right and bottom unused.
    if (m_nOffsetX == 0 && m_nOffsetY == 0) {
        m_nOffsetX = x;
        m_nOffsetY = y;
        m_nWidth = right - x;
        m_nHeight = bottom - y;
        left = m_nOffsetX;
        top = m_nOffsetY;
    }
    return ::SetWindowPos(m_hWnd, HWND_TOP, left, top, m_nWidth, m_nHeight, SWP_SHOWWINDOW);
}

void CMircroClientWebFrame::BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                            VARIANT_BOOL* cancel) {
    const CUIString address = EventAddress(url);
    if (!OpensGame(address)) return;
    // Cancelling keeps the login page from loading the game address itself.
    if (cancel != nullptr) *cancel = VARIANT_TRUE;
    HandOff(address);
}

bool CMircroClientWebFrame::OpensGame(const CUIString& address) const {
    return address.Find(GetClientConfig()->GetPlayGamekeyWord().GetData()) >= 0;
}

void CMircroClientWebFrame::HandOff(const CUIString& address) {
    // A later hand-off reuses the existing game window and only hides the login windows and
    // maximises it again.
    if (m_pPlayFrame == nullptr) {
        m_pPlayFrame = new CMircroClientPlayFrame();
        m_pPlayFrame->SetGameUrl(GameAddressFrom(address));
        if (m_pPlayFrame->Create(nullptr, kGameWindowTitle, kGameWindowStyle, 0, 0, 0, 0, 0, nullptr) == nullptr) {
            // A window that failed during creation may already have deleted
            // its object: it must not be touched again.
            m_pPlayFrame = nullptr;
            return;
        }
        m_pPlayFrame->CenterWindow();
    }
    // Hidden from now on, the login page shows no panel and tries nothing
    // again; until the game window exists the page stays the player's.
    m_errorPanel.Stop();
    if (CMicroClientLogin* login = GetLoginWindow()) login->ShowWindow(false, true);
    ShowWindow(false, true);
    ::SendMessageW(m_pPlayFrame->GetHWND(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}
