// The login page frame: a borderless pop-up owned by the login window that
// shows the operator's login page over the login window's web area, and the
// hand-off point to the game: the first navigation whose address holds the
// settings keyword (or request for a new window at such an address) is
// cancelled and opens the game window instead. The keys that would move the
// page's history it takes before the page sees them.
#pragma once

#include "skin/layout_names.h"
#include "toolkit/win32/message_loop.h"
#include "toolkit/win32/web_browser_event_handler.h"
#include "toolkit/win32/window_impl_base.h"
#include "windows/navigate_error_panel.h"
#include "windows/new_window_stage.h"
#include "windows/shell_window.h"

class CMircroClientPlayFrame;
class CWebBrowserUI;

// "Mircro" is the spelling the shell's design gives this class and the game
// window's; it is kept on purpose.
class CMircroClientWebFrame : public WindowImplBase,
                              public CWebBrowserEventHandler,
                              private IGameHandOff,
                              private IInputPreview {
public:
    CMircroClientWebFrame() = default;

    LPCWSTR GetWndClassName() const override { return kShellWindowClass; }
    void OnFinalMessage(HWND hWnd) override;
    ~CMircroClientWebFrame() override;
    void InitWindow() override;
    CUIString GetLayoutFolder() override { return L".\\"; }
    CUIString GetLayoutFile() override { return kLoginFrameLayout; }
    UILIB_RESOURCETYPE GetResourceType() const override { return UILIB_ZIPRESOURCE; }
    UINT GetResourceID() const override { return MC_ID_SKIN_PACKAGE; }
    LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    // Over the error panel the caption area does not drag the frame.
    LRESULT OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    // The error panel's countdown.
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

    // The hand-off. The browser's events come through the error panel, which
    // shows a login page that cannot be reached (until the hand-off) and
    // keeps its own tries of that page to itself, and the new-window stage,
    // which hands off a request for a new window at the game's address.
    void BeforeNavigate2(IDispatch* disp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                         VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override;

    // The first call records the frame's offset and size (from the login
    // window's client coordinates); every call moves the frame to the
    // recorded offset from (x, y), sizes, raises and shows it.
    BOOL UpdatePosition(int x, int y, int right, int bottom);

    CMircroClientPlayFrame* GetPlayFrame() const { return m_pPlayFrame; }
    const CNavigateErrorPanel& GetErrorPanel() const { return m_errorPanel; }

private:
    // IGameHandOff: an address holding the settings keyword opens the game.
    bool OpensGame(const CUIString& address) const override;
    void HandOff(const CUIString& address) override;
    // IInputPreview: the keys that would move the login page's history.
    HWND GetPreviewWindow() const override { return m_hWnd; }
    bool PreviewInput(const MSG& msg) override;

    CMircroClientPlayFrame* m_pPlayFrame = nullptr;
    CWebBrowserUI* m_pWebBrowser = nullptr;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nHeight = 0;
    int m_nWidth = 0;
    CNavigateErrorPanel m_errorPanel;
    CNewWindowStage m_newWindows{this};
};

// The address the game window opens for a matching navigation: any text
// before the first "http://" is dropped.
CUIString GameAddressFrom(const CUIString& address);
