#include "windows/login_window.h"

#include "config/client_config.h"
#include "toolkit/core/control.h"
#include "windows/web_frame.h"
#include "windows/shell_window.h"

namespace {

enum class LoginWindowState { NotCreated, Alive, Destroyed };

CMicroClientLogin* g_loginWindow = nullptr;
LoginWindowState g_loginWindowState = LoginWindowState::NotCreated;


}  // namespace

CMicroClientLogin* GetLoginWindow() {
    if (g_loginWindowState == LoginWindowState::NotCreated) {
        g_loginWindow = new CMicroClientLogin();
        g_loginWindowState = LoginWindowState::Alive;
    }
    return g_loginWindow;
}

bool PlaceFloatControl(CControlUI* control, int left, int top, int width, int height) {
    if (control == nullptr) return false;
    if (!control->IsFloat()) control->SetFloat(true);
    control->SetFixedXY(UIPoint{left, top});
    control->SetFixedWidth(width);
    control->SetFixedHeight(height);
    return true;
}

void CMicroClientLogin::InitWindow() {
    const CMicroClientConfig* config = GetClientConfig();
    const UISize& frameSize = config->GetLoginFrameSize();
    SetIcon(MC_ID_PROGRAM_ICON);
    ResizeClient(frameSize.cx, frameSize.cy);
    // The caption reaches down as far as the window is wide: with a window
    // wider than high that is all of it outside buttons and the web frame.
    m_pm.SetCaptionRect(RECT{0, 0, 0, frameSize.cx});
    CreateWebFrame(config->GetLoginWebRect());

    const UIRect& mini = config->GetMiniRect();
    PlaceFloatControl(m_pm.FindControl(L"minbtn"), mini.left, mini.top, mini.right - mini.left,
                      mini.bottom - mini.top);
    const UIRect& close = config->GetCloseRect();
    PlaceFloatControl(m_pm.FindControl(L"closebtn"), close.left, close.top, close.right - close.left,
                      close.bottom - close.top);

    m_bossKey.Register(m_hWnd, config->GetBossKey());
}

void CMicroClientLogin::CreateWebFrame(const UIRect& webRect) {
    m_pWebFrame = new CMircroClientWebFrame();
    // The frame has no window yet: this only records its offset and size.
    m_pWebFrame->UpdatePosition(webRect.left, webRect.top, webRect.right, webRect.bottom);
    if (m_pWebFrame->Create(m_hWnd, kLoginFrameTitle, kLoginFrameStyle, 0, 0, 0, 0, 0, nullptr) == nullptr) {
        // A window that failed during creation may already have deleted its
        // object: it must not be touched again.
        m_pWebFrame = nullptr;
        return;
    }
    m_pWebFrame->ShowWindow(true, true);
}

void CMicroClientLogin::ForgetWebFrame(const CMircroClientWebFrame* frame) {
    if (m_pWebFrame == frame) m_pWebFrame = nullptr;
}

LRESULT CMicroClientLogin::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HOTKEY && m_bossKey.OnHotKey(wParam)) return 0;
    // The frame follows the window before the toolkit sees the move.
    if ((msg == WM_MOVE || msg == WM_SIZE) && m_pWebFrame != nullptr) {
        RECT rc = {};
        ::GetWindowRect(m_hWnd, &rc);
        m_pWebFrame->UpdatePosition(rc.left, rc.top, rc.right, rc.bottom);
    }
    return WindowImplBase::HandleMessage(msg, wParam, lParam);
}

void CMicroClientLogin::OnClick(TNotifyUI& msg) {
    if (msg.pSender == nullptr) return;
    const CUIString& name = msg.pSender->GetName();
    if (name == L"minbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"closebtn") {
        Close(1);
    }
}

LRESULT CMicroClientLogin::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    ::PostQuitMessage(0);
    handled = FALSE;
    return 0;
}

void CMicroClientLogin::OnFinalMessage(HWND hWnd) {
    if (g_loginWindow == this) {
        g_loginWindow = nullptr;
        g_loginWindowState = LoginWindowState::Destroyed;
    }
    DeleteWindowObject(this, hWnd);
}
