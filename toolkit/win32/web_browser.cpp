#include "toolkit/win32/web_browser.h"

#include <cwchar>

#include <downloadmgr.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtml.h>

#include "toolkit/core/int_list.h"
#include "toolkit/win32/message_loop.h"

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}: the WebBrowser control.
constexpr CLSID kWebBrowserClsid = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
// {F38BC242-B950-11D1-8918-00C04FC2C836}: the command group in which the
// document reports script errors.
constexpr GUID kDocHostCommandGroup = {0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};

// The ambient download control: the browser fetches a page's images and videos.
constexpr LONG kDownloadControl = DLCTL_DLIMAGES | DLCTL_VIDEOS;

// Argument counts of the events, as DWebBrowserEvents2 declares them.
constexpr UINT kBeforeNavigate2Args = 7;
constexpr UINT kNavigateErrorArgs = 5;
constexpr UINT kNavigateComplete2Args = 2;
constexpr UINT kNewWindow3Args = 5;
constexpr UINT kCommandStateChangeArgs = 2;
constexpr UINT kDocumentCompleteArgs = 2;

// DISPPARAMS keeps the arguments last to first; this reads them in the order
// the event declares them. Null when the call has not that many arguments.
VARIANT* Arg(DISPPARAMS& params, UINT count, UINT index) {
    if (params.cArgs != count || !params.rgvarg || index >= count) return nullptr;
    return &params.rgvarg[count - 1 - index];
}

// An argument declared as VARIANT*: passed by reference, read through it.
VARIANT* VariantArg(DISPPARAMS& params, UINT count, UINT index) {
    VARIANT* arg = Arg(params, count, index);
    if (!arg) return nullptr;
    if (V_VT(arg) == (VT_BYREF | VT_VARIANT)) return V_VARIANTREF(arg);
    return arg;
}

// An argument declared as VARIANT_BOOL* (the cancel flags).
VARIANT_BOOL* BoolRefArg(DISPPARAMS& params, UINT count, UINT index) {
    VARIANT* arg = Arg(params, count, index);
    return arg && V_VT(arg) == (VT_BYREF | VT_BOOL) ? V_BOOLREF(arg) : nullptr;
}

IDispatch* DispatchArg(DISPPARAMS& params, UINT count, UINT index) {
    VARIANT* arg = VariantArg(params, count, index);
    return arg && V_VT(arg) == VT_DISPATCH ? V_DISPATCH(arg) : nullptr;
}

// A by-value argument of a numeric or text type, converted; false when it
// cannot be.
bool ValueArg(DISPPARAMS& params, UINT count, UINT index, VARTYPE type, VARIANT* out) {
    VARIANT* arg = VariantArg(params, count, index);
    VariantInit(out);
    return arg && SUCCEEDED(VariantChangeType(out, arg, 0, type));
}

bool IsAddress(const VARIANT* url) { return url && V_VT(url) == VT_BSTR; }

// The body of a browser's current document, or null.
ScopedComPtr<IHTMLElement> DocumentBody(IWebBrowser2* browser) {
    ScopedComPtr<IDispatch> dispatch;
    if (!browser || FAILED(browser->get_Document(dispatch.Put())) || !dispatch) return nullptr;
    const ScopedComQIPtr<IHTMLDocument2> document(dispatch.Get());
    ScopedComPtr<IHTMLElement> body;
    if (!document || FAILED(document->get_body(body.Put()))) return nullptr;
    return body;
}

// The inline style of an element, or null.
ScopedComPtr<IHTMLStyle> StyleOf(IHTMLElement* element) {
    ScopedComPtr<IHTMLStyle> style;
    if (FAILED(element->get_style(style.Put()))) return nullptr;
    return style;
}

// The process-wide answers for a browser without a handler.
CWebBrowserEventHandler& DefaultHandler() {
    static CWebBrowserEventHandler handler;
    return handler;
}

// The site of a browser: the generic control site plus the document host
// interfaces. Every question goes to the browser control's handler while the
// control is attached, to the default answers afterwards.
class CWebBrowserSite : public CActiveXSite,
                        public IDocHostUIHandler,
                        public IServiceProvider,
                        public IOleCommandTarget,
                        public IDownloadManager {
public:
    CWebBrowserSite(IActiveXSiteOwner* owner, CWebBrowserUI* browser) : CActiveXSite(owner), m_browser(browser) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IDocHostUIHandler) {
            *out = static_cast<IDocHostUIHandler*>(this);
        } else if (iid == IID_IServiceProvider) {
            *out = static_cast<IServiceProvider*>(this);
        } else if (iid == IID_IOleCommandTarget) {
            *out = static_cast<IOleCommandTarget*>(this);
        } else if (iid == __uuidof(IDownloadManager)) {
            *out = static_cast<IDownloadManager*>(this);
        } else if (iid == DIID_DWebBrowserEvents2) {
            *out = static_cast<IDispatch*>(this);
        } else {
            return CActiveXSite::QueryInterface(iid, out);
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return CActiveXSite::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return CActiveXSite::Release(); }

    // IDocHostUIHandler: every call but GetHostInfo goes to the handler.
    STDMETHODIMP ShowContextMenu(DWORD id, POINT* pt, IUnknown* cmdTarget, IDispatch* object) override {
        return Handler().ShowContextMenu(id, pt, cmdTarget, object);
    }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override { return CWebBrowserUI::FillHostInfo(info); }
    STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
                        IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) override {
        return Handler().ShowUI(id, activeObject, commandTarget, frame, doc);
    }
    STDMETHODIMP HideUI() override { return Handler().HideUI(); }
    STDMETHODIMP UpdateUI() override { return Handler().UpdateUI(); }
    // Also answers IOleInPlaceFrame::EnableModeless, which has the same form.
    STDMETHODIMP EnableModeless(BOOL enable) override { return Handler().EnableModeless(enable); }
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override { return Handler().OnDocWindowActivate(activate); }
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override {
        return Handler().OnFrameWindowActivate(activate);
    }
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* uiWindow, BOOL frameWindow) override {
        return Handler().ResizeBorder(border, uiWindow, frameWindow);
    }
    STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID* cmdGroup, DWORD cmdId) override {
        return Handler().TranslateAccelerator(msg, cmdGroup, cmdId);
    }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override {
        if (key) *key = nullptr;
        return Handler().GetOptionKeyPath(key, reserved);
    }
    STDMETHODIMP GetDropTarget(IDropTarget* dropTarget, IDropTarget** replacement) override {
        if (replacement) *replacement = nullptr;
        return Handler().GetDropTarget(dropTarget, replacement);
    }
    STDMETHODIMP GetExternal(IDispatch** external) override {
        if (external) *external = nullptr;
        return Handler().GetExternal(external);
    }
    STDMETHODIMP TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override {
        if (translated) *translated = nullptr;
        return Handler().TranslateUrl(translate, url, translated);
    }
    STDMETHODIMP FilterDataObject(IDataObject* object, IDataObject** replacement) override {
        if (replacement) *replacement = nullptr;
        return Handler().FilterDataObject(object, replacement);
    }

    // The frame's accelerator question keeps the generic site's answer.
    STDMETHODIMP TranslateAccelerator(LPMSG msg, WORD id) override { return CActiveXSite::TranslateAccelerator(msg, id); }

    // IServiceProvider: the download manager is this site.
    STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (service == __uuidof(IDownloadManager)) return QueryInterface(iid, out);
        return E_NOINTERFACE;
    }

    // IOleCommandTarget: script errors are answered "keep running" without
    // a dialog; nothing else is handled here.
    STDMETHODIMP QueryStatus(const GUID* group, ULONG, OLECMD*, OLECMDTEXT*) override {
        return group && *group == kDocHostCommandGroup ? OLECMDERR_E_NOTSUPPORTED : OLECMDERR_E_UNKNOWNGROUP;
    }
    STDMETHODIMP Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT* out) override {
        if (!group || *group != kDocHostCommandGroup) return OLECMDERR_E_UNKNOWNGROUP;
        if (id != OLECMDID_SHOWSCRIPTERROR) return OLECMDERR_E_NOTSUPPORTED;
        if (out) {
            VariantClear(out);
            V_VT(out) = VT_BOOL;
            V_BOOL(out) = VARIANT_TRUE;
        }
        return S_OK;
    }

    // IDownloadManager
    STDMETHODIMP Download(IMoniker* moniker, IBindCtx* bindCtx, DWORD bindVerb, LONG bindFlags,
                          BINDINFO* bindInfo, LPCOLESTR headers, LPCOLESTR redirect, UINT codePage) override {
        return Handler().Download(moniker, bindCtx, bindVerb, bindFlags, bindInfo, headers, redirect, codePage);
    }

private:
    // The browser is reached only while the site is attached to it.
    CWebBrowserEventHandler& Handler() { return Owner() ? m_browser->Handler() : DefaultHandler(); }

    CWebBrowserUI* m_browser;
};

}  // namespace

CUIString EventAddress(const VARIANT* url) {
    while (url != nullptr && V_VT(url) == (VT_BYREF | VT_VARIANT)) url = V_VARIANTREF(url);
    if (url == nullptr) return CUIString();
    if (V_VT(url) == VT_BSTR && V_BSTR(url) != nullptr) return CUIString(V_BSTR(url));
    if (V_VT(url) == (VT_BYREF | VT_BSTR) && V_BSTRREF(url) != nullptr && *V_BSTRREF(url) != nullptr) {
        return CUIString(*V_BSTRREF(url));
    }
    return CUIString();
}

CWebBrowserUI::CWebBrowserUI() { SetClsid(kWebBrowserClsid); }

CWebBrowserUI::~CWebBrowserUI() {
    // The handler is usually the window that is going away with this control.
    m_handler = nullptr;
    CloseControl();
}

const wchar_t* CWebBrowserUI::GetClass() const { return L"WebBrowserUI"; }

void* CWebBrowserUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"WebBrowser") == 0) return this;
    return CActiveXUI::GetInterface(name);
}

void CWebBrowserUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (std::wcscmp(name, L"homepage") == 0) {
        SetHomePage(value);
    } else if (std::wcscmp(name, L"autonavi") == 0) {
        SetAutoNavigation(ParseBool(value));
    } else {
        CActiveXUI::SetAttribute(name, value);
    }
}

void CWebBrowserUI::SetWebBrowserEventHandler(CWebBrowserEventHandler* handler) {
    if (handler) m_handler = handler;
}

CWebBrowserEventHandler& CWebBrowserUI::Handler() { return m_handler ? *m_handler : DefaultHandler(); }

HRESULT CWebBrowserUI::FillHostInfo(DOCHOSTUIINFO* info) {
    if (!info) return E_POINTER;
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_DPI_AWARE;
    return S_OK;
}

void CWebBrowserUI::Navigate2(const wchar_t* url) {
    if (!m_webBrowser || !url) return;
    const ScopedBstr text(url);
    if (!text) return;
    VARIANT address;
    VariantInit(&address);
    V_VT(&address) = VT_BSTR;
    V_BSTR(&address) = text.Get();   // borrowed: the holder frees the string
    m_webBrowser->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
}

void CWebBrowserUI::Refresh2(int level) {
    if (!m_webBrowser) return;
    VARIANT how;
    VariantInit(&how);
    V_VT(&how) = VT_I4;
    V_I4(&how) = level;
    m_webBrowser->Refresh2(&how);
}

void CWebBrowserUI::SetPageZoom(int percent) {
    if (percent == m_pageZoom) return;
    m_pageZoom = percent;
    if (const ScopedComPtr<IHTMLElement> body = DocumentBody(m_webBrowser.Get())) SetPageScrolling(body.Get());
    ApplyZoom();
}

int CWebBrowserUI::RenderPercent() const { return ::MulDiv(GetScale().Percent(), m_pageZoom, kNormalZoom); }

LRESULT CWebBrowserUI::TranslateAccelerator(MSG* msg) {
    if (!msg || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return S_FALSE;
    HWND browserWindow = GetControlWindow();
    if (!browserWindow || (msg->hwnd != browserWindow && !IsChild(browserWindow, msg->hwnd))) return S_FALSE;
    ScopedComPtr<IOleInPlaceActiveObject> active;
    if (FAILED(GetControl(IID_IOleInPlaceActiveObject, active.PutVoid())) || !active) return S_FALSE;
    return active->TranslateAccelerator(msg) == S_OK ? S_OK : S_FALSE;
}

ScopedComPtr<CActiveXSite> CWebBrowserUI::CreateSite() {
    return ScopedComPtr<CActiveXSite>(new CWebBrowserSite(this, this));
}

// The events are connected after the start navigations. The browser reports
// BeforeNavigate2 for a navigation it is asked to make while that call runs,
// so the handler never hears of about:blank or the home page: a login page
// whose own address holds the hand-off keyword is shown, not handed off, and
// an empty keyword hands off the first navigation the page makes.
void CWebBrowserUI::OnControlCreated() {
    if (FAILED(GetControl(IID_IWebBrowser2, m_webBrowser.PutVoid())) || !m_webBrowser) {
        m_webBrowser.Reset();
        CloseControl();
        return;
    }
    UIMessageLoop::AddTranslateAccelerator(this);
    if (m_autoNavigate && !m_homePage.IsEmpty()) {
        Navigate2(kBlankPage);
        Navigate2(m_homePage);
    }
    Host().Advise(DIID_DWebBrowserEvents2);
}

void CWebBrowserUI::OnControlClosing() {
    UIMessageLoop::RemoveTranslateAccelerator(this);
    m_webBrowser.Reset();
}

HRESULT CWebBrowserUI::OnSiteInvoke(DISPID id, DISPPARAMS* params, VARIANT* result) {
    if (id == DISPID_AMBIENT_DLCONTROL) {
        if (!result) return E_POINTER;
        VariantInit(result);
        V_VT(result) = VT_I4;
        V_I4(result) = kDownloadControl;
        return S_OK;
    }
    if (!params) return DISP_E_MEMBERNOTFOUND;
    switch (id) {
    case DISPID_BEFORENAVIGATE2: OnBeforeNavigate2(*params); break;
    case DISPID_NAVIGATEERROR: OnNavigateError(*params); break;
    case DISPID_NAVIGATECOMPLETE2: OnNavigateComplete2(*params); break;
    case DISPID_NEWWINDOW3: OnNewWindow3(*params); break;
    case DISPID_COMMANDSTATECHANGE: OnCommandStateChange(*params); break;
    case DISPID_DOCUMENTCOMPLETE: OnDocumentComplete(*params); break;
    default: return DISP_E_MEMBERNOTFOUND;  // progress, status text and the rest are dropped
    }
    return S_OK;
}

void CWebBrowserUI::OnBeforeNavigate2(DISPPARAMS& params) {
    constexpr UINT n = kBeforeNavigate2Args;
    VARIANT* url = VariantArg(params, n, 1);
    VARIANT_BOOL* cancel = BoolRefArg(params, n, 6);
    if (!IsAddress(url) || !cancel) return;
    Handler().BeforeNavigate2(DispatchArg(params, n, 0), url, VariantArg(params, n, 2), VariantArg(params, n, 3),
                              VariantArg(params, n, 4), VariantArg(params, n, 5), cancel);
}

void CWebBrowserUI::OnNavigateError(DISPPARAMS& params) {
    constexpr UINT n = kNavigateErrorArgs;
    VARIANT* url = VariantArg(params, n, 1);
    VARIANT_BOOL* cancel = BoolRefArg(params, n, 4);
    if (!IsAddress(url) || !cancel) return;
    Handler().NavigateError(DispatchArg(params, n, 0), url, VariantArg(params, n, 2), VariantArg(params, n, 3),
                            cancel);
}

void CWebBrowserUI::OnNavigateComplete2(DISPPARAMS& params) {
    constexpr UINT n = kNavigateComplete2Args;
    VARIANT* url = VariantArg(params, n, 1);
    if (!url) return;
    IDispatch* disp = DispatchArg(params, n, 0);
    SetDocumentUIHandler(disp);
    Handler().NavigateComplete2(disp, url, GetName());
}

void CWebBrowserUI::OnNewWindow3(DISPPARAMS& params) {
    constexpr UINT n = kNewWindow3Args;
    VARIANT* disp = Arg(params, n, 0);
    VARIANT_BOOL* cancel = BoolRefArg(params, n, 1);
    if (!disp || V_VT(disp) != (VT_BYREF | VT_DISPATCH) || !cancel) return;
    ScopedVariant flags, context, url;
    if (!ValueArg(params, n, 2, VT_UI4, flags.Put()) || !ValueArg(params, n, 3, VT_BSTR, context.Put()) ||
        !ValueArg(params, n, 4, VT_BSTR, url.Put())) {
        return;
    }
    Handler().NewWindow3(V_DISPATCHREF(disp), cancel, V_UI4(&flags.Get()), V_BSTR(&context.Get()),
                         V_BSTR(&url.Get()));
}

void CWebBrowserUI::OnCommandStateChange(DISPPARAMS& params) {
    constexpr UINT n = kCommandStateChangeArgs;
    ScopedVariant command, enable;
    if (!ValueArg(params, n, 0, VT_I4, command.Put()) || !ValueArg(params, n, 1, VT_BOOL, enable.Put())) return;
    Handler().CommandStateChange(V_I4(&command.Get()), V_BOOL(&enable.Get()));
}

void CWebBrowserUI::SetDocumentUIHandler(IDispatch* disp) {
    CActiveXSite* site = Host().GetSite();
    if (!site) return;
    const ScopedComQIPtr<IWebBrowser2> browser(disp);
    ScopedComPtr<IDispatch> document;
    if (!browser || FAILED(browser->get_Document(document.Put())) || !document) return;
    const ScopedComQIPtr<ICustomDoc> custom(document.Get());
    if (!custom) return;
    const ScopedComQIPtr<IDocHostUIHandler> uiHandler(site->GetUnknown());
    if (uiHandler) custom->SetUIHandler(uiHandler.Get());
}

bool CWebBrowserUI::IsTopBrowser(IDispatch* disp) const {
    if (!disp || !m_webBrowser) return false;
    // COM identity: the same object answers the same IUnknown.
    const ScopedComQIPtr<IUnknown> event(disp);
    const ScopedComQIPtr<IUnknown> own(m_webBrowser.Get());
    return event && event.Get() == own.Get();
}

// The page fills the control without a border, and at the display's scale
// times the player's zoom. Frames inside the page complete too; the zoom is
// the top document's.
void CWebBrowserUI::OnDocumentComplete(DISPPARAMS& params) {
    if (const ScopedComPtr<IHTMLElement> body = DocumentBody(m_webBrowser.Get())) {
        SetPageScrolling(body.Get());
        if (const ScopedComPtr<IHTMLStyle> style = StyleOf(body.Get())) {
            const ScopedBstr none(L"none");
            style->put_border(none.Get());
            style->put_borderStyle(none.Get());
        }
    }
    if (IsTopBrowser(DispatchArg(params, kDocumentCompleteArgs, 0))) ApplyZoom();
}

void CWebBrowserUI::SetPageScrolling(IHTMLElement* body) {
    const bool scrolls = m_pageZoom > kNormalZoom;
    if (const ScopedComQIPtr<IHTMLBodyElement> bodyElement(body); bodyElement) {
        const ScopedBstr scroll(scrolls ? L"auto" : L"no");
        bodyElement->put_scroll(scroll.Get());
    }
    if (const ScopedComPtr<IHTMLStyle> style = StyleOf(body)) {
        const ScopedBstr overflow(scrolls ? L"auto" : L"hidden");
        style->put_overflow(overflow.Get());
    }
}

void CWebBrowserUI::ApplyZoom() {
    if (!m_webBrowser) return;
    VARIANT percent;
    VariantInit(&percent);
    V_VT(&percent) = VT_I4;
    V_I4(&percent) = RenderPercent();
    // A failure leaves the page as it is: there is nothing else to ask.
    m_webBrowser->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &percent, nullptr);
}
