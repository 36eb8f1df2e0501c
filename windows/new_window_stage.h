// The stage of a window's browser events that takes the pages' requests for
// new windows (NewWindow3), which the browser control would otherwise answer
// with an Internet Explorer window of its own outside the shell. Every
// request is cancelled and handled as DecideNewWindow says
// (windows/core/new_window_rule.h): the login page frame hands a request for
// the game off as it hands off a navigation to it, a web address the player
// asked for opens in the default browser, anything else does nothing. Every
// other event and host question goes on unchanged.
//
// A window links it between the error panel and itself in one line:
//     m_errorPanel.Attach(m_hWnd, m_pm, browser, m_newWindows.Before(*this));
#pragma once

#include "toolkit/core/ui_string.h"
#include "toolkit/win32/web_browser_event_stage.h"

// A window whose page can open the game: the login page frame.
class IGameHandOff {
public:
    // True when a navigation of the page to `address` opens the game (it
    // holds the hand-off keyword).
    virtual bool OpensGame(const CUIString& address) const = 0;
    // Opens the game for `address`, as for such a navigation.
    virtual void HandOff(const CUIString& address) = 0;

protected:
    ~IGameHandOff() = default;
};

class CNewWindowStage : public CWebBrowserEventStage {
public:
    // `handOff` null: the window's pages open no game (the game window).
    explicit CNewWindowStage(IGameHandOff* handOff = nullptr) : m_handOff(handOff) {}
    CNewWindowStage(const CNewWindowStage&) = delete;
    CNewWindowStage& operator=(const CNewWindowStage&) = delete;

    // Hands on to `next` and returns this stage, the handler before it.
    CWebBrowserEventHandler& Before(CWebBrowserEventHandler& next) {
        SetNext(&next);
        return *this;
    }

    // Cancels the request, then acts on it; it goes no further.
    void NewWindow3(IDispatch** disp, VARIANT_BOOL* cancel, DWORD flags, BSTR urlContext, BSTR url) override;

private:
    IGameHandOff* m_handOff;
};
