// The game window: a resizable skinned window with its own title bar (logo,
// title label, six buttons), the game's browser below it and the
// notification-area icon. Every way of closing it asks first; a confirmed
// exit closes the hidden login window, which ends the program. The player
// zooms the game page with Ctrl and the wheel or the zoom keys, which the
// window takes before the page sees them, as it takes the keys that would
// move the page's history; F5 and Ctrl+R reload like "refreshbtn".
#pragma once

#include "skin/layout_names.h"
#include "toolkit/win32/message_loop.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/web_browser_event_handler.h"
#include "toolkit/win32/window_impl_base.h"
#include "windows/navigate_error_panel.h"
#include "windows/new_window_stage.h"
#include "windows/player_zoom.h"
#include "windows/shell_window.h"
#include "windows/tray_icon.h"

class CControlUI;
class CWebBrowserUI;

// "Mircro" is the spelling the shell's design gives this class and the login
// page frame's; it is kept on purpose.
class CMircroClientPlayFrame : public WindowImplBase, public CWebBrowserEventHandler, private IInputPreview {
public:
    CMircroClientPlayFrame();

    LPCWSTR GetWndClassName() const override { return kShellWindowClass; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    ~CMircroClientPlayFrame() override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CUIString GetLayoutFolder() override { return L".\\"; }
    CUIString GetLayoutFile() override { return kGameLayout; }
    // Return and Escape do nothing in this window.
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    UILIB_RESOURCETYPE GetResourceType() const override { return UILIB_ZIPRESOURCE; }
    UINT GetResourceID() const override { return MC_ID_SKIN_PACKAGE; }
    // Over the error panel the caption area does not drag the window.
    LRESULT OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

    // The title label. The browser's events come through the error panel,
    // which shows a game page that cannot be reached and tries it again (so
    // does "refreshbtn" while the panel shows).
    void NavigateComplete2(IDispatch* disp, VARIANT* url, const CUIString& controlName) override;

    void SetGameUrl(CUIString url) { m_sGameUrl = std::move(url); }
    const CUIString& GetGameUrl() const { return m_sGameUrl; }
    const CTrayIcon& GetTrayIcon() const { return m_trayIcon; }

    // Asks "正在游戏是否退出？"; "Yes" closes the login window, which ends the program.
    void ConfirmExit();
    // The icon shown in the notification area; owned by this window.
    HICON GetTrayIconImage() const { return m_trayIconImage.Get(); }
    // The player's zoom of the game page, in percent (100 at the start).
    int GetPlayerZoom() const { return m_zoom.Percent(); }
    const CNavigateErrorPanel& GetErrorPanel() const { return m_errorPanel; }

private:
    // IInputPreview: the zoom gestures and the page keys meant for this
    // window or its page.
    HWND GetPreviewWindow() const override { return m_hWnd; }
    bool PreviewInput(const MSG& msg) override;

    // "refreshbtn", F5 and Ctrl+R.
    void Reload();
    void ShowIfHidden();
    void OpenTrayMenu();
    void OpenCustomerService();
    void ExitConfirmed();

    CWebBrowserUI* m_pWebBrowser = nullptr;
    PlayerZoom m_zoom;
    // Declared before the record that shows it: destroyed after it.
    ScopedIcon m_trayIconImage;
    CTrayIcon m_trayIcon;
    CControlUI* m_pMaxBtn = nullptr;
    CControlUI* m_pRestoreBtn = nullptr;
    CUIString m_sGameUrl;
    CNavigateErrorPanel m_errorPanel;
    CNewWindowStage m_newWindows;
    // Set by the first "Yes", so that a second open confirmation answered
    // "Yes" does not act again.
    bool m_exitConfirmed = false;
};
