#include "windows/login_window.h"

#include "config/client_config.h"
#include "toolkit/core/control.h"
#include "windows/window_lifetime.h"

namespace {

enum class LoginWindowState { NotCreated, Alive, Destroyed };

CMicroClientLogin* g_loginWindow = nullptr;
LoginWindowState g_loginWindowState = LoginWindowState::NotCreated;

constexpr UINT kIconId = 103;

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
    SetIcon(kIconId);
    ResizeClient(frameSize.cx, frameSize.cy);
    // The caption reaches down as far as the window is wide: with a window
    // wider than high that is all of it outside buttons and the web frame.
    m_pm.SetCaptionRect(RECT{0, 0, 0, frameSize.cx});

    const UIRect& mini = config->GetMiniRect();
    PlaceFloatControl(m_pm.FindControl(L"minbtn"), mini.left, mini.top, mini.right - mini.left,
                      mini.bottom - mini.top);
    const UIRect& close = config->GetCloseRect();
    PlaceFloatControl(m_pm.FindControl(L"closebtn"), close.left, close.top, close.right - close.left,
                      close.bottom - close.top);
}

LRESULT CMicroClientLogin::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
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
