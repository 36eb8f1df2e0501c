// The panel a window shows in place of its browser while its page cannot be
// reached: what happened ("网络连接失败，请检查网络后重试" and the cause in
// short), a "重试" button, and a countdown to the next try, which it makes by
// itself (after 5 s, 10 s, 30 s, then every 60 s). It is built from the skin
// package's optional layout navigateError.xml when it is first needed and
// takes the browser's place in the browser's container; a skin without the
// layout leaves the browser to show its own error page.
//
// The panel is a stage of the browser's events: browser -> panel -> window.
// Attached, it is the browser's event handler and hands every event and
// host question on to the window's own handler, unchanged, except what it
// takes itself: a failure it shows (NavigateError, with Cancel set) and the
// BeforeNavigate2 of its own try. It also watches NavigateComplete2, which
// always goes on to the window. A later stage (the player's keys, another
// engine) plugs in the same way, as the next handler of the one before it.
//
// The window passes on its WM_TIMER messages (the countdown's timer belongs
// to the window, so a retry runs inside the window's own handler and the
// countdown goes on under modal boxes) and its hit-test answers.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "windows/core/retry_schedule.h"
#include "toolkit/core/ui_string.h"
#include "toolkit/win32/ui_interfaces.h"
#include "toolkit/win32/web_browser_event_stage.h"

class CControlUI;
class CPaintManagerUI;
class CWebBrowserUI;

class CNavigateErrorPanel : public CWebBrowserEventStage, private INotifyUI {
public:
    // The window's timer for the countdown; one per window.
    static constexpr UINT_PTR kTimerId = 0x4E45;   // "NE"

    CNavigateErrorPanel() = default;
    ~CNavigateErrorPanel() override;
    CNavigateErrorPanel(const CNavigateErrorPanel&) = delete;
    CNavigateErrorPanel& operator=(const CNavigateErrorPanel&) = delete;

    // Serves `browser` of the window `window`, whose controls `manager`
    // holds: becomes the browser's event handler, handing on to `next`, the
    // window's own. Nothing without a browser.
    void Attach(HWND window, CPaintManagerUI& manager, CWebBrowserUI* browser, CWebBrowserEventHandler& next);

    // The events the panel takes part in.
    // Its own try's BeforeNavigate2 goes no further: the try goes back to
    // a page the window saw fail, not somewhere new (never a hand-off).
    void BeforeNavigate2(IDispatch* disp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                         VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override;
    // A failure of the browser's own document (not of a frame inside it)
    // that is not a stopped or replaced navigation, when the skin has the
    // panel: sets *cancel, so the browser shows no error page of its own,
    // remembers the address and shows the panel; the event goes no further.
    void NavigateError(IDispatch* disp, VARIANT* url, VARIANT* targetFrameName, VARIANT* statusCode,
                       VARIANT_BOOL* cancel) override;
    // The first completion of the browser's own document while a try runs
    // (no error since it began) means the try worked, wherever it landed:
    // the panel goes and the browser shows again. Always handed on.
    void NavigateComplete2(IDispatch* disp, VARIANT* url, const CUIString& controlName) override;

    // True when `id` is the countdown's timer (the message is then handled).
    bool OnTimer(UINT_PTR id);
    // Tries the remembered address again now; nothing while the panel is not shown.
    void RetryNow();
    // Hides the panel, if shown, and ignores every later event.
    void Stop();

    bool IsShown() const;
    // The panel's control, in the browser's place; null until first built.
    CControlUI* GetControl() const { return m_panel; }
    // The window's hit-test answer `code` to WM_NCHITTEST with `lParam` (a
    // point on the screen): over the panel the caption area does not drag
    // the window.
    LRESULT HitTest(LRESULT code, LPARAM lParam) const;

private:
    // INotifyUI: the "retry" button.
    void Notify(TNotifyUI& msg) override;

    // True when it showed the panel for the failure.
    bool TakeNavigateError(IDispatch* disp, const VARIANT* url, const VARIANT* status, VARIANT_BOOL* cancel);
    // True when the browser's navigation to `address` reported with `disp`
    // is the panel's own try: a try runs and the address is the one it was
    // sent to. Any other navigation while a try runs is not the try's.
    bool IsRetryNavigation(IDispatch* disp, const CUIString& address) const;

    // Builds the panel into the browser's container the first time;
    // false when the skin has none.
    bool EnsureBuilt();
    void Show();
    void Hide();
    void SetText(const wchar_t* name, const CUIString& text);
    void ShowCountdown();
    void Retry();

    HWND m_window = nullptr;
    CPaintManagerUI* m_manager = nullptr;
    CWebBrowserUI* m_browser = nullptr;
    // Owned by the window's control tree.
    CControlUI* m_panel = nullptr;
    bool m_buildTried = false;
    bool m_stopped = false;
    RetrySchedule m_schedule;
    CUIString m_address;
};
