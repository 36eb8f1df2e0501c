#include "windows/play_frame.h"

#include <mshtml.h>

#include <memory>
#include <utility>

#include "config/client_config.h"
#include "config/launch_block.h"
#include "toolkit/core/control.h"
#include "toolkit/win32/image_drawing.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/web_browser.h"
#include "windows/exit_confirmation.h"
#include "windows/login_window.h"
#include "windows/page_keys.h"
#include "windows/shell_open.h"
#include "windows/player_keys.h"
#include "windows/screenshot.h"
#include "windows/shell_window.h"
#include "windows/sound_mute.h"
#include "windows/tray_menu.h"

namespace {

// The client size a restored game window starts at, in 96-DPI pixels.
constexpr int kClientWidth = 1286;
constexpr int kClientHeight = 768;
constexpr int kRefreshCompletely = 3;   // REFRESH_COMPLETELY: reload without the cache
const wchar_t kLogoImage[] = L"Logo.png";
// Control names of the game window's layout. "kefubtn" (customer service)
// and "titelLabel" are spelled as the shipped layout spells them; keep them.
const wchar_t kServiceButton[] = L"kefubtn";
const wchar_t kTitleLabel[] = L"titelLabel";

// The page title of a browser's current document, empty when there is none.
CUIString DocumentTitle(IWebBrowser2* browser) {
    if (browser == nullptr) return CUIString();
    ScopedComPtr<IDispatch> document;
    if (FAILED(browser->get_Document(document.Put())) || !document) return CUIString();
    const ScopedComQIPtr<IHTMLDocument2> html(document.Get());
    ScopedBstr title;
    if (!html || FAILED(html->get_title(title.Put())) || !title) return CUIString();
    return CUIString(title.Get());
}

// The player's sound switch of the run, or null once the run is ending.
SoundMute* PlayerSound() {
    CMicroClientLogin* login = GetLoginWindow();
    return login != nullptr ? &login->GetSound() : nullptr;
}

// The boss key of the run, held by the login window; null once the login
// window is gone, which can happen before this window's object goes (the
// exit question closes the login window from inside this window's handler).
CBossKey* ShellBossKey() {
    CMicroClientLogin* login = GetLoginWindow();
    return login != nullptr ? &login->GetBossKey() : nullptr;
}

// The area of `control` on the screen.
RECT ScreenRect(HWND window, const CControlUI& control) {
    const UIRect& pos = control.GetPos();
    POINT corners[2] = {{pos.left, pos.top}, {pos.right, pos.bottom}};
    ::MapWindowPoints(window, nullptr, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

CMircroClientPlayFrame::CMircroClientPlayFrame() = default;

CMircroClientPlayFrame::~CMircroClientPlayFrame() {
    UIMessageLoop::RemoveInputPreview(this);
    if (CBossKey* bossKey = ShellBossKey()) bossKey->RemoveWatcher(this);
    // The icon leaves the notification area before its image is destroyed.
    m_trayIcon.RemoveIcon();
}

void CMircroClientPlayFrame::OnFinalMessage(HWND hWnd) {
    DeleteWindowObject(this, hWnd);
}

void CMircroClientPlayFrame::InitWindow() {
    ::SetWindowLongW(m_hWnd, GWL_STYLE, ::GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_THICKFRAME);

    m_pWebBrowser = AsWebBrowser(m_pm.FindControl(L"WebBrowser"));
    if (m_pWebBrowser != nullptr) {
        m_pWebBrowser->SetHomePage(m_sGameUrl);
        if (!m_pWebBrowser->IsVisible()) m_pWebBrowser->SetVisible(true);
        // The browser's events reach this window through the error panel and the new-window stage.
        m_errorPanel.Attach(m_hWnd, m_pm, m_pWebBrowser, m_newWindows.Before(*this));
    }
    UIMessageLoop::AddInputPreview(this);
    m_pMaxBtn = m_pm.FindControl(L"maxbtn");
    m_pRestoreBtn = m_pm.FindControl(L"restorebtn");

    const UIScale& scale = m_pm.GetScale();
    ResizeClient(scale.Length(kClientWidth), scale.Length(kClientHeight));

    m_trayIconImage.Reset(static_cast<HICON>(
        ::LoadImageW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(MC_ID_PROGRAM_ICON), IMAGE_ICON,
                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0)));
    m_trayIcon.AddIcon(m_hWnd, m_trayIconImage.Get(), GetClientConfig()->GetClientName().GetData());
    if (CBossKey* bossKey = ShellBossKey()) bossKey->AddWatcher(this);

    const std::unique_ptr<tagTImageInfo> logo = CRenderEngine::LoadImageFromHICON(m_trayIconImage.Get());
    if (logo == nullptr) return;
    // The bitmap moves to the window's image cache, which deletes it if it refuses it.
    if (m_pm.AddImage(kLogoImage, std::move(logo->hBitmap), logo->nX, logo->nY, false) == nullptr) return;
    if (CControlUI* logoControl = m_pm.FindControl(L"logo")) logoControl->SetBkImage(kLogoImage);
}

void CMircroClientPlayFrame::OnClick(TNotifyUI& msg) {
    if (msg.pSender == nullptr) return;
    const CUIString& name = msg.pSender->GetName();
    // The pair of buttons follows the window's state in OnSize, however
    // the window got there.
    if (name == L"restorebtn") {
        ::ShowWindow(m_hWnd, SW_RESTORE);
    } else if (name == L"maxbtn") {
        ::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
    } else if (name == kServiceButton) {
        OpenCustomerService();
    } else if (name == L"minbtn") {
        ::ShowWindow(m_hWnd, SW_MINIMIZE);
    } else if (name == L"closebtn") {
        ConfirmExit();
    } else if (name == L"refreshbtn") {
        Reload();
    }
}

void CMircroClientPlayFrame::Reload() {
    // The page the browser has is not the one that failed: try that one.
    if (m_errorPanel.IsShown()) {
        m_errorPanel.RetryNow();
    } else if (m_pWebBrowser != nullptr) {
        m_pWebBrowser->Refresh2(kRefreshCompletely);
    }
}

void CMircroClientPlayFrame::OpenCustomerService() {
    // The block is read afresh at every press: a new address on disk takes effect at once.
    CUIString address;
    if (!ReadLaunchField(kCustomerServiceField, address)) return;
    OpenWithShell(address.GetData());
}

LRESULT CMircroClientPlayFrame::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_TRAYICON:
            if (lParam == WM_LBUTTONDOWN || lParam == WM_LBUTTONDBLCLK) {
                ShowIfHidden();
            } else if (lParam == WM_RBUTTONDOWN) {
                OpenTrayMenu();
            } else if (lParam == NIN_BALLOONUSERCLICK) {
                OpenScreenshotFolder();
            }
            return 1;
        case WM_COMMAND:
            if (LOWORD(wParam) == MC_ID_SHOW_GAME) {
                ShowIfHidden();
            } else if (LOWORD(wParam) == MC_ID_EXIT_GAME) {
                ConfirmExit();
            } else if (LOWORD(wParam) == MC_ID_MUTE) {
                ToggleMute();
            } else if (LOWORD(wParam) == MC_ID_BOSS_KEY) {
                if (CBossKey* bossKey = ShellBossKey()) bossKey->Hide();
            }
            return WindowImplBase::HandleMessage(msg, wParam, lParam);
        case WM_CLOSE:
            ConfirmExit();
            return 1;
        case WM_TIMER:
            if (m_errorPanel.OnTimer(wParam)) return 0;
            return WindowImplBase::HandleMessage(msg, wParam, lParam);
        default:
            return WindowImplBase::HandleMessage(msg, wParam, lParam);
    }
}

bool CMircroClientPlayFrame::PreviewInput(const MSG& msg) {
    if (TakePlayerKey(msg)) return true;
    const PlayerZoom::Input input = m_zoom.Take(msg);
    if (input == PlayerZoom::Input::Changed && m_pWebBrowser != nullptr) m_pWebBrowser->SetPageZoom(m_zoom.Percent());
    if (input != PlayerZoom::Input::Other) return true;
    switch (PageKeys::Take(msg, m_pWebBrowser)) {
    case PageKeys::Input::Other: return false;
    case PageKeys::Input::Dropped: return true;
    case PageKeys::Input::Reload: Reload(); return true;
    }
    return false;
}

bool CMircroClientPlayFrame::TakePlayerKey(const MSG& msg) {
    const PlayerKeyPress press = ReadPlayerKey(msg);
    if (press.key == PlayerKey::None) return false;
    if (press.repeat) return true;
    switch (press.key) {
    case PlayerKey::Mute: ToggleMute(); break;
    case PlayerKey::FullScreen: ToggleFullScreen(); break;
    case PlayerKey::Screenshot: TakeScreenshot(); break;
    case PlayerKey::None: break;
    }
    return true;
}

void CMircroClientPlayFrame::ToggleMute() {
    if (SoundMute* sound = PlayerSound()) sound->Toggle();
}

void CMircroClientPlayFrame::ToggleFullScreen() {
    if (m_fullScreen.IsOn()) {
        m_fullScreen.Leave(m_hWnd);
    } else if (m_pWebBrowser != nullptr) {
        m_fullScreen.Enter(m_hWnd, m_pWebBrowser, m_errorPanel.GetControl());
    }
}

void CMircroClientPlayFrame::TakeScreenshot() {
    // What the player sees of the page: the panel while it stands in for it.
    const CControlUI* page = m_errorPanel.IsShown() ? m_errorPanel.GetControl() : m_pWebBrowser;
    if (page == nullptr) return;
    const ScreenshotResult result = SaveScreenshot(ScreenRect(m_hWnd, *page), GetClientConfig()->GetClientName().Str());
    switch (result.status) {
    case ScreenshotResult::Status::Saved:
        m_screenshotFolder = result.folder;
        m_trayIcon.ShowBalloon(kScreenshotSavedTitle, result.fileName.c_str());
        break;
    case ScreenshotResult::Status::NotWritten:
        m_trayIcon.ShowBalloon(kScreenshotFailedTitle, kScreenshotNotWrittenText);
        break;
    case ScreenshotResult::Status::NotCaptured:
        m_trayIcon.ShowBalloon(kScreenshotFailedTitle, kScreenshotNotCapturedText);
        break;
    }
}

void CMircroClientPlayFrame::OpenScreenshotFolder() {
    // Only the folder the shell wrote into, and only while it is still a
    // folder: "explore" opens folders and nothing else.
    if (m_screenshotFolder.empty() || !IsPlainFolder(m_screenshotFolder)) return;
    OpenWithShell(m_screenshotFolder.c_str(), L"explore");
}

void CMircroClientPlayFrame::OnShellHidden(bool hidden) { m_trayIcon.SetHidden(hidden); }

void CMircroClientPlayFrame::ShowIfHidden() {
    // Hidden by the boss key, everything it hid comes back with it (the
    // icon, the sound) and the key stays in step.
    CBossKey* bossKey = ShellBossKey();
    if (bossKey != nullptr && bossKey->IsHidden()) {
        bossKey->Show();
        return;
    }
    // A minimised window counts as visible and stays minimised.
    if (!::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOW);
}

void CMircroClientPlayFrame::OpenTrayMenu() {
    TrayMenuEntries entries;
    // The sound device is looked up again: one plugged in since counts.
    if (SoundMute* sound = PlayerSound()) {
        entries.soundAvailable = sound->Refresh();
        entries.muted = sound->IsMuted();
    }
    if (const CBossKey* bossKey = ShellBossKey()) {
        entries.bossKey = bossKey->GetState();
        entries.bossKeys = bossKey->GetKeys();
    }
    const ScopedMenu menu = LoadTrayMenu(CPaintManagerUI::GetInstance(), entries);
    if (!menu) return;
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    // The owner must be the foreground window, or the menu stays open when
    // the player clicks elsewhere.
    ::SetForegroundWindow(m_hWnd);
    ::TrackPopupMenu(::GetSubMenu(menu.Get(), 0), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
    ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

void CMircroClientPlayFrame::ConfirmExit() {
    // The window is destroyed while the box is open when Yes is answered in
    // this box or in a second one; this object then lives on until its
    // outermost handler returns, and nothing here uses the window after the box.
    AskToExit(m_hWnd, [this] { ExitConfirmed(); });
}

void CMircroClientPlayFrame::ExitConfirmed() {
    if (m_exitConfirmed) return;
    m_exitConfirmed = true;
    // The login window is closed now, not by a posted WM_CLOSE: when the
    // answer was sent to the box from another program, the box's modal loop
    // takes the next posted message and, the box having ended, drops it.
    // Closing it destroys the login page frame and with it this window and
    // its boxes; nothing of this object is used after the call.
    if (CMicroClientLogin* login = GetLoginWindow()) login->SendMessage(WM_CLOSE, 1);
}

LRESULT CMircroClientPlayFrame::OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    if (m_fullScreen.IsOn()) return HTCLIENT;
    return m_errorPanel.HitTest(WindowImplBase::OnNcHitTest(msg, wParam, lParam, handled), lParam);
}

LRESULT CMircroClientPlayFrame::OnGetMinMaxInfo(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    const LRESULT result = WindowImplBase::OnGetMinMaxInfo(msg, wParam, lParam, handled);
    m_fullScreen.AdjustLimits(m_hWnd, *reinterpret_cast<MINMAXINFO*>(lParam));
    return result;
}

LRESULT CMircroClientPlayFrame::OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    const LRESULT result = WindowImplBase::OnSize(msg, wParam, lParam, handled);
    // The title bar offers what the window is not: restore while maximised,
    // maximise otherwise.
    if (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED) {
        const bool maximised = wParam == SIZE_MAXIMIZED;
        if (m_pRestoreBtn != nullptr) m_pRestoreBtn->SetVisible(maximised);
        if (m_pMaxBtn != nullptr) m_pMaxBtn->SetVisible(!maximised);
    }
    // Full screen fills the monitor to its corners.
    if (m_fullScreen.IsOn()) ::SetWindowRgn(m_hWnd, nullptr, TRUE);
    return result;
}

void CMircroClientPlayFrame::NavigateComplete2(IDispatch*, VARIANT*, const CUIString&) {
    if (m_pWebBrowser == nullptr) return;
    if (DocumentTitle(m_pWebBrowser->GetWebBrowser2()).IsEmpty()) return;
    if (CControlUI* title = m_pm.FindControl(kTitleLabel)) title->SetText(kClientTitle);
}
