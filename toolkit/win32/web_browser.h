// CWebBrowserUI: the layout control "WebBrowser". It hosts the Internet
// Explorer WebBrowser control, answers its document host questions, routes
// its events to a CWebBrowserEventHandler and lets it translate the keys
// meant for its own windows before the window's filters see them.
#pragma once

#include <windows.h>
#include <exdisp.h>

#include "toolkit/core/ui_string.h"
#include "toolkit/win32/activex.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/ui_interfaces.h"
#include "toolkit/win32/web_browser_event_handler.h"

struct IHTMLElement;

// The page the browser shows before its home page.
constexpr wchar_t kBlankPage[] = L"about:blank";

class CWebBrowserUI : public CActiveXUI, public ITranslateAccelerator {
public:
    // The class defaults to the WebBrowser control.
    CWebBrowserUI();
    ~CWebBrowserUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // Only stored: the browser goes there when it is created with
    // auto-navigation on.
    void SetHomePage(const CUIString& url) { m_homePage = url; }
    const CUIString& GetHomePage() const { return m_homePage; }
    void SetAutoNavigation(bool on) { m_autoNavigate = on; }
    bool IsAutoNavigation() const { return m_autoNavigate; }

    // True when `disp`, an event's browser, is this control's own browser
    // rather than one of a frame inside its page (the same COM object).
    bool IsTopBrowser(IDispatch* disp) const;

    // The receiver of events and host questions; null is ignored.
    void SetWebBrowserEventHandler(CWebBrowserEventHandler* handler);
    CWebBrowserEventHandler* GetWebBrowserEventHandler() const { return m_handler; }

    // The browser object, null before creation. The pointer is borrowed: it
    // stays valid while this control lives and must not be released.
    IWebBrowser2* GetWebBrowser2() const { return m_webBrowser.Get(); }
    // Navigates to `url`; nothing without a browser.
    void Navigate2(const wchar_t* url);
    // Reloads the page at `level` (REFRESH_NORMAL ... REFRESH_COMPLETELY);
    // nothing without a browser.
    void Refresh2(int level);

    // The page zoom at which the page is shown at the display's scale and
    // fits the control without scroll bars; every browser starts at it.
    static constexpr int kNormalZoom = 100;
    // The player's zoom, in percent of the display's scale. A change asks
    // the page at once to render at RenderPercent, and lets the page scroll
    // while it is above 100; every DocumentComplete of the top document
    // asks again.
    void SetPageZoom(int percent);
    int GetPageZoom() const { return m_pageZoom; }
    // What the page is asked to render at: the display scale's percentage
    // times the player's zoom, in percent (150 at 144 DPI and a zoom of 100).
    int RenderPercent() const;

    // ITranslateAccelerator: key messages for the browser's own windows go to
    // the browser first; S_OK when it consumed the message.
    LRESULT TranslateAccelerator(MSG* msg) override;

    // Used by the browser's site for what the handler does not decide.
    // The flags the document host reports: no 3D border, no scroll bars, and
    // pages that follow the zoom they are given (RenderPercent) instead of
    // rendering one page pixel to one screen pixel.
    static HRESULT FillHostInfo(DOCHOSTUIINFO* info);
    // The handler, or a default one when none is set.
    CWebBrowserEventHandler& Handler();

protected:
    ScopedComPtr<CActiveXSite> CreateSite() override;
    void OnControlCreated() override;
    void OnControlClosing() override;
    HRESULT OnSiteInvoke(DISPID id, DISPPARAMS* params, VARIANT* result) override;

private:
    void OnBeforeNavigate2(DISPPARAMS& params);
    void OnNavigateError(DISPPARAMS& params);
    void OnNavigateComplete2(DISPPARAMS& params);
    void OnNewWindow3(DISPPARAMS& params);
    void OnCommandStateChange(DISPPARAMS& params);
    void OnDocumentComplete(DISPPARAMS& params);
    // Makes the browser's site the UI handler of the document of `disp`.
    void SetDocumentUIHandler(IDispatch* disp);
    // Scroll bars on `body`, the current document's, while the page is
    // zoomed beyond 100%, so that none of it is cut off; none otherwise.
    void SetPageScrolling(IHTMLElement* body);
    // Asks the browser to render its page at RenderPercent. A browser that
    // cannot (one without an HTML engine) is left as it is.
    void ApplyZoom();

    CUIString m_homePage;
    bool m_autoNavigate = false;
    CWebBrowserEventHandler* m_handler = nullptr;
    int m_pageZoom = kNormalZoom;
    ScopedComPtr<IWebBrowser2> m_webBrowser;
};

// The address an event argument holds (a BSTR, possibly behind a
// reference); empty when it holds none.
CUIString EventAddress(const VARIANT* url);

// The browser control behind `control` (a layout's "WebBrowser" element), or
// null when there is no control or it is no browser.
inline CWebBrowserUI* AsWebBrowser(CControlUI* control) {
    return control != nullptr ? static_cast<CWebBrowserUI*>(control->GetInterface(L"WebBrowser")) : nullptr;
}
