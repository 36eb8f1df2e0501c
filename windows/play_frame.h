// The game window: a resizable skinned window with its own title bar (logo,
// title label, six buttons), the game's browser below it and the
// notification-area icon. Every way of closing it asks first; a confirmed
// exit closes the hidden login window, which ends the program. The player
// zooms the game page with Ctrl and the wheel or the zoom keys, mutes the
// shell with Ctrl+M, switches full screen with F11 and takes a screenshot
// with F12; the window takes these keys before the page sees them, as it
// takes the keys that would move the page's history (F5 and Ctrl+R reload
// like "refreshbtn"). Its notification-area menu adds the mute switch and
// the boss key to the two items of the menu resource, and its icon hides
// with the rest of the shell when the boss key is pressed.
#pragma once

#include <string>

#include "skin/layout_names.h"
#include "toolkit/win32/message_loop.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/web_browser_event_handler.h"
#include "toolkit/win32/window_impl_base.h"
#include "windows/boss_key.h"
#include "windows/full_screen.h"
#include "windows/navigate_error_panel.h"
#include "windows/new_window_stage.h"
#include "windows/player_zoom.h"
#include "windows/shell_window.h"
#include "windows/tray_icon.h"

class CControlUI;
class CWebBrowserUI;

// "Mircro" is the spelling the shell's design gives this class and the login
// page frame's; it is kept on purpose.
class CMircroClientPlayFrame : public WindowImplBase,
                               public CWebBrowserEventHandler,
                               private IInputPreview,
                               private IBossKeyWatcher {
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
    // Over the error panel the caption area does not drag the window; in
    // full screen nothing drags or sizes it.
    LRESULT OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    // In full screen the window may be as large as its monitor.
    LRESULT OnGetMinMaxInfo(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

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
    bool IsFullScreen() const { return m_fullScreen.IsOn(); }
    // F11: into full screen, or back to the state before it.
    void ToggleFullScreen();
    // F12: saves what the player sees of the game page and says so in a
    // balloon of the notification-area icon.
    void TakeScreenshot();
    // The folder the last screenshot went into ("" before any), which a
    // click on its balloon opens.
    const std::wstring& GetScreenshotFolder() const { return m_screenshotFolder; }

private:
    // IInputPreview: the zoom gestures and the page keys meant for this
    // window or its page.
    HWND GetPreviewWindow() const override { return m_hWnd; }
    bool PreviewInput(const MSG& msg) override;
    // IBossKeyWatcher: the icon hides with the shell.
    void OnShellHidden(bool hidden) override;

    bool TakePlayerKey(const MSG& msg);
    void ToggleMute();
    void OpenScreenshotFolder();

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
    FullScreen m_fullScreen;
    std::wstring m_screenshotFolder;
    // Set by the first "Yes", so that a second open confirmation answered
    // "Yes" does not act again.
    bool m_exitConfirmed = false;
};
