/*
 * Each fake answers QueryInterface through its own Find, which returns this cast to the asked
 * interface or null, and the shared IUnknown macro adds the reference. FakeBrowser is the hub: it
 * holds the client site, the in-place window, the document and the event sinks, records what
 * callers ask of it in its public lists, and raises events by packing arguments last-to-first into
 * DISPPARAMS for each sink's Invoke. CompleteNavigation uses the location set beforehand by
 * FireBeforeNavigate2 (directly or through Navigate2) or by Redirect, and it is "" before either.
 * FakeBrowserClass registers itself as the class object for the WebBrowser CLSID, so creations in
 * this process reach CreateInstance, which keeps each browser it hands out.
 */
#include "tests/support/fake_browser.h"

#include <exdispid.h>

#include "tests/support/variants.h"

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}: the class the fake stands in for.
constexpr CLSID kWebBrowserClass = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

}  // namespace

// --- FakeStyle --------------------------------------------------------------

void* FakeStyle::Find(REFIID iid) {
    // IHTMLStyle is the only interface besides IUnknown and IDispatch; any other IID gives null,
    // which the macro turns into E_NOINTERFACE without adding a reference.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLStyle) return static_cast<IHTMLStyle*>(this);
    return nullptr;
}

HRESULT FakeStyle::Store(std::wstring& field, BSTR value) {
    // A null BSTR is stored as empty text, so a test sees no difference between a null write and
    // L"".
    field = value ? value : L"";
    return S_OK;
}

// --- FakeBody ---------------------------------------------------------------

FakeBody::FakeBody() : m_style(new FakeStyle) {}

// This releases the reference the constructor's new gave; a style that a caller still holds from
// get_style outlives the body.
FakeBody::~FakeBody() { m_style->Release(); }

void* FakeBody::Find(REFIID iid) {
    // IUnknown and IDispatch both go through IHTMLElement, so every request for them returns the
    // same pointer, even though the body has two interface bases.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLElement) {
        return static_cast<IHTMLElement*>(this);
    }
    if (iid == IID_IHTMLBodyElement) return static_cast<IHTMLBodyElement*>(this);
    return nullptr;
}

STDMETHODIMP FakeBody::get_style(IHTMLStyle** out) {
    if (!out) return E_POINTER;
    // The caller gets its own reference and must release it.
    m_style->AddRef();
    *out = m_style;
    return S_OK;
}

STDMETHODIMP FakeBody::put_scroll(BSTR v) {
    scroll = v ? v : L"";
    return S_OK;
}

// --- FakeElement ------------------------------------------------------------

FakeElement::FakeElement(std::wstring tagName, std::wstring inputType, bool isEditable, bool isReadOnly)
    : tag(std::move(tagName)), type(std::move(inputType)), editable(isEditable), readOnly(isReadOnly) {}

void* FakeElement::Find(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLElement) {
        return static_cast<IHTMLElement*>(this);
    }
    if (iid == __uuidof(IHTMLElement3)) return static_cast<IHTMLElement3*>(this);
    // The tag match is exact and case-sensitive: an element made with tag L"input" refuses
    // IHTMLInputElement.
    if (iid == IID_IHTMLInputElement && tag == L"INPUT") return static_cast<IHTMLInputElement*>(this);
    return nullptr;
}

STDMETHODIMP FakeElement::get_tagName(BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocString(tag.c_str());
    // A failed allocation leaves *out null and reports E_OUTOFMEMORY.
    return *out ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP FakeElement::get_isContentEditable(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = editable ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP FakeElement::get_type(BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocString(type.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP FakeElement::get_readOnly(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = readOnly ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

bool FakeElement::TakesTyping() const {
    // Editable content and TEXTAREA come first, so a read-only TEXTAREA still takes typing.
    if (editable || tag == L"TEXTAREA") return true;
    if (tag != L"INPUT" || readOnly) return false;
    // The empty type is in the list, and matching is case-sensitive: type L"" gives true, while
    // L"TEXT" or L"checkbox" give false.
    for (const wchar_t* text : {L"", L"text", L"password", L"search", L"email", L"url", L"tel", L"number"})
        if (type == text) return true;
    return false;
}

// --- FakeDocument -----------------------------------------------------------

FakeDocument::FakeDocument(const wchar_t* title) : m_title(title ? title : L""), m_body(new FakeBody) {}

FakeDocument::~FakeDocument() {
    // Drops the reference held on the active element, through the same path that replacing it
    // uses.
    SetActiveElement(nullptr);
    if (m_uiHandler) m_uiHandler->Release();
    IHTMLElement* body = m_body;
    // This releases the body the constructor created; a caller still holding it from get_body
    // keeps it alive.
    body->Release();
}

void* FakeDocument::Find(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLDocument || iid == IID_IHTMLDocument2) {
        // IHTMLDocument and IHTMLDocument2 are answered with the same pointer; ICustomDoc comes
        // through its own base.
        return static_cast<IHTMLDocument2*>(this);
    }
    if (iid == __uuidof(ICustomDoc)) return static_cast<ICustomDoc*>(this);
    return nullptr;
}

STDMETHODIMP FakeDocument::get_title(BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocString(m_title.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP FakeDocument::get_body(IHTMLElement** out) {
    if (!out) return E_POINTER;
    *out = m_body;
    (*out)->AddRef();
    return S_OK;
}

STDMETHODIMP FakeDocument::get_activeElement(IHTMLElement** out) {
    if (!out) return E_POINTER;
    *out = m_active;
    // Without an active element, *out is null and the result is still S_OK.
    if (*out) (*out)->AddRef();
    return S_OK;
}

void FakeDocument::SetActiveElement(FakeElement* element) {
    // The new element is stored without AddRef: the caller's reference passes to the document.
    if (m_active) static_cast<IHTMLElement*>(m_active)->Release();
    m_active = element;
}

STDMETHODIMP FakeDocument::SetUIHandler(IDocHostUIHandler* handler) {
    // AddRef comes before Release, so setting the handler already held does not drop its last
    // reference in between.
    if (handler) handler->AddRef();
    if (m_uiHandler) m_uiHandler->Release();
    m_uiHandler = handler;
    return S_OK;
}

// --- FakeBrowser ------------------------------------------------------------

FakeBrowser::~FakeBrowser() {
    // The in-place window, the client site and the document are all let go; the sinks are left to
    // m_sinks.
    if (m_window) DestroyWindow(m_window);
    if (m_site) m_site->Release();
    if (m_document) static_cast<IHTMLDocument2*>(m_document)->Release();
}

void* FakeBrowser::Find(REFIID iid) {
    // IUnknown always comes through IOleObject, which keeps the object's identity the same
    // whatever interface it was reached through.
    if (iid == IID_IUnknown || iid == IID_IOleObject) return static_cast<IOleObject*>(this);
    if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) return static_cast<IOleInPlaceObject*>(this);
    const bool browserIid =
        iid == IID_IDispatch || iid == IID_IWebBrowser || iid == IID_IWebBrowserApp || iid == IID_IWebBrowser2;
    // With m_browserInterface false even IDispatch is refused, so only the OLE and
    // connection-point interfaces answer.
    if (browserIid && m_browserInterface) {
        return static_cast<IWebBrowser2*>(this);
    }
    if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
    if (iid == IID_IConnectionPoint) return static_cast<IConnectionPoint*>(this);
    return nullptr;
}

// The new site's reference is taken before the old one is released, so setting the same site twice
// is harmless.
STDMETHODIMP FakeBrowser::SetClientSite(IOleClientSite* site) {
    if (site) site->AddRef();
    if (m_site) m_site->Release();
    m_site = site;
    const ScopedComQIPtr<IDocHostUIHandler> host(site);
    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof(info);
    // cbSize is set before the call as GetHostInfo needs. A site that is not a document host, or
    // whose GetHostInfo fails, records nothing, and each successful call appends one entry, so two
    // SetClientSite calls give two.
    if (host && SUCCEEDED(host->GetHostInfo(&info))) hostFlags.push_back(info.dwFlags);
    return S_OK;
}

STDMETHODIMP FakeBrowser::GetClientSite(IOleClientSite** site) {
    if (!site) return E_POINTER;
    *site = ClientSite();
    // With no site, *site is null and the result is E_FAIL.
    return *site ? S_OK : E_FAIL;
}

IOleClientSite* FakeBrowser::ClientSite() const {
    if (m_site) m_site->AddRef();
    return m_site;
}

STDMETHODIMP FakeBrowser::GetMiscStatus(DWORD, DWORD* status) {
    if (!status) return E_POINTER;
    *status = OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}

STDMETHODIMP FakeBrowser::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent, LPCRECT rect) {
    // Only in-place activation is accepted, and only with a parent, a rectangle and a client site
    // already set; any other verb fails.
    if (verb != OLEIVERB_INPLACEACTIVATE || !parent || !rect || !m_site) return E_FAIL;
    // A second activation keeps the first window where it was; only SetObjectRects moves it.
    if (!m_window) m_window = CreateInPlaceWindow(parent, *rect);
    return m_window ? S_OK : E_FAIL;
}

HWND FakeBrowser::CreateInPlaceWindow(HWND parent, const RECT& rect) {
    // Width and height come from the rectangle's sides: {10, 20, 110, 70} gives a 100 by 50 child
    // at (10, 20).
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

STDMETHODIMP FakeBrowser::Close(DWORD) {
    // Close marks the browser closed and removes its window, but it keeps the client site,
    // document and sinks.
    m_closed = true;
    return InPlaceDeactivate();
}

STDMETHODIMP FakeBrowser::GetWindow(HWND* wnd) {
    if (!wnd) return E_POINTER;
    *wnd = m_window;
    // Before DoVerb, or after deactivation, this gives null and E_FAIL.
    return m_window ? S_OK : E_FAIL;
}

STDMETHODIMP FakeBrowser::InPlaceDeactivate() {
    if (m_window) DestroyWindow(m_window);
    m_window = nullptr;
    return S_OK;
}

STDMETHODIMP FakeBrowser::SetObjectRects(LPCRECT pos, LPCRECT) {
    // Only the position is used and the clip rectangle is ignored; without a window the call
    // succeeds and does nothing.
    if (!pos) return E_POINTER;
    if (m_window) {
        MoveWindow(m_window, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
    }
    return S_OK;
}

STDMETHODIMP FakeBrowser::get_Document(IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Before any SetDocument the result is S_FALSE, with *out null.
    if (!m_document) return S_FALSE;
    *out = static_cast<IHTMLDocument2*>(m_document);
    (*out)->AddRef();
    return S_OK;
}

STDMETHODIMP FakeBrowser::Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    // Only a plain VT_BSTR is accepted, so a by-reference string gets E_INVALIDARG.
    if (!url || V_VT(url) != VT_BSTR) return E_INVALIDARG;
    // The address is recorded before the event, so a cancelled navigation shows in both
    // navigations and cancelled; the call returns S_OK either way.
    navigations.emplace_back(V_BSTR(url) ? V_BSTR(url) : L"");
    // A copy is taken because a handler may call Navigate2 again, which grows navigations and
    // would leave a reference to back() dangling.
    const std::wstring address = navigations.back();
    FireBeforeNavigate2(address.c_str());
    return S_OK;
}

STDMETHODIMP FakeBrowser::Refresh2(VARIANT* level) {
    VARIANT value;
    VariantInit(&value);
    // Any type that converts to VT_I4 is accepted, such as VT_I2 or the BSTR "3"; a null or
    // unconvertible level records nothing.
    if (!level || FAILED(VariantChangeType(&value, level, 0, VT_I4))) return E_INVALIDARG;
    refreshLevels.push_back(V_I4(&value));
    return S_OK;
}

STDMETHODIMP FakeBrowser::ExecWB(OLECMDID command, OLECMDEXECOPT option, VARIANT* in, VARIANT*) {
    // The raw input type is kept apart from its numeric value: the BSTR "7" records VT_BSTR and 7,
    // while "x" records VT_BSTR and 0.
    FakeExecCommand call{command, option, in ? V_VT(in) : static_cast<VARTYPE>(VT_EMPTY), 0};
    VARIANT value;
    VariantInit(&value);
    if (in && SUCCEEDED(VariantChangeType(&value, in, 0, VT_I4))) call.value = V_I4(&value);
    VariantClear(&value);
    commands.push_back(call);
    return S_OK;
}

STDMETHODIMP FakeBrowser::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    // Only DWebBrowserEvents2 is offered, and the point is this object, hence the AddRef.
    if (iid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    *point = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP FakeBrowser::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    ScopedComPtr<IDispatch> events;
    // The sink must answer DIID_DWebBrowserEvents2 itself; answering IDispatch alone is refused.
    if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, events.PutVoid())) || !events) {
        return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = m_nextCookie++;
    m_sinks.push_back(Sink{*cookie, std::move(events)});
    return S_OK;
}

STDMETHODIMP FakeBrowser::Unadvise(DWORD cookie) {
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->cookie == cookie) {
            m_sinks.erase(it);
            return S_OK;
        }
    }
    // An unknown or already removed cookie ends here.
    return CONNECT_E_NOCONNECTION;
}

void FakeBrowser::SetDocument(FakeDocument* document) {
    if (m_document) static_cast<IHTMLDocument2*>(m_document)->Release();
    // The browser takes over the caller's reference without AddRef, and the previous document is
    // released.
    m_document = document;
}

// Every sink connected when the event starts hears it, even one that another
// sink's handler disconnects meanwhile.
void FakeBrowser::Fire(DISPID id, VARIANT* argsLastToFirst, UINT count) {
    const std::vector<Sink> sinks = m_sinks;
    for (const Sink& sink : sinks) {
        DISPPARAMS params{argsLastToFirst, nullptr, count, 0};
        sink.events->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
}

void FakeBrowser::FireNavigateComplete2(const wchar_t* url) {
    VARIANT address;
    VariantInit(&address);
    V_VT(&address) = VT_BSTR;
    V_BSTR(&address) = SysAllocString(url);
    // DISPPARAMS lists arguments last to first: NavigateComplete2(pDisp, URL) becomes {URL,
    // pDisp}. The URL goes by reference to a VARIANT whose BSTR is freed once every sink has run.
    VARIANT args[] = {MakeVariantRef(&address), MakeDispatch(static_cast<IWebBrowser2*>(this))};
    Fire(DISPID_NAVIGATECOMPLETE2, args, 2);
    VariantClear(&address);
}

void FakeBrowser::FireDocumentComplete(const wchar_t* url, IDispatch* frame) {
    VARIANT address;
    VariantInit(&address);
    V_VT(&address) = VT_BSTR;
    V_BSTR(&address) = SysAllocString(url);
    // A null frame reports the browser itself as pDisp, which stands for the top document.
    VARIANT args[] = {MakeVariantRef(&address), MakeDispatch(frame ? frame : static_cast<IWebBrowser2*>(this))};
    Fire(DISPID_DOCUMENTCOMPLETE, args, 2);
    VariantClear(&address);
}

bool FakeBrowser::FireBeforeNavigate2(const wchar_t* url) {
    VARIANT address, empty;
    VariantInit(&address);
    VariantInit(&empty);
    V_VT(&address) = VT_BSTR;
    V_BSTR(&address) = SysAllocString(url);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelRef;
    VariantInit(&cancelRef);
    V_VT(&cancelRef) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&cancelRef) = &cancel;
    // BeforeNavigate2's seven parameters, reversed: Cancel first, then headers, post data, target
    // frame and flags, all pointing at the one empty VARIANT, then the URL and the browser. Cancel
    // points at the local flag, so whatever a sink writes is read after Fire.
    VARIANT args[] = {cancelRef,          MakeVariantRef(&empty), MakeVariantRef(&empty), MakeVariantRef(&empty),
                      MakeVariantRef(&empty), MakeVariantRef(&address), MakeDispatch(static_cast<IWebBrowser2*>(this))};
    // A handler may take the browser down (a window closed from the event).
    const ScopedComPtr<IWebBrowser2> self = ScopedComPtr<IWebBrowser2>::Share(this);
    Fire(DISPID_BEFORENAVIGATE2, args, 7);
    VariantClear(&address);
    // A cancel leaves the location as it was: from location "a", cancelling "b" keeps "a" and
    // appends "b" to cancelled.
    const bool wasCancelled = cancel == VARIANT_TRUE;
    if (wasCancelled) {
        cancelled.emplace_back(url);
    } else {
        m_location = url;
    }
    return wasCancelled;
}

bool FakeBrowser::FireNavigateError(const wchar_t* url, LONG status, const wchar_t* frame) {
    // Null and "" both mean the top document.
    const bool inFrame = frame != nullptr && *frame != L'\0';
    // A frame's browser is an object of its own, as the browser's are.
    const ScopedComPtr<IWebBrowser2> frameBrowser(inFrame ? new FakeBrowser : nullptr);
    VARIANT address, frameName, code;
    VariantInit(&address);
    VariantInit(&frameName);
    V_VT(&address) = VT_BSTR;
    V_BSTR(&address) = SysAllocString(url);
    V_VT(&frameName) = VT_BSTR;
    V_BSTR(&frameName) = SysAllocString(inFrame ? frame : L"");
    code = MakeI4(status);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // For a frame, pDisp is the new FakeBrowser, which has no sinks and is released when
    // frameBrowser goes out of scope after Fire.
    IDispatch* source = inFrame ? static_cast<IDispatch*>(frameBrowser.Get()) : static_cast<IWebBrowser2*>(this);
    VARIANT args[] = {MakeBoolRef(&cancel), MakeVariantRef(&code), MakeVariantRef(&frameName),
                      MakeVariantRef(&address), MakeDispatch(source)};
    const ScopedComPtr<IWebBrowser2> self = ScopedComPtr<IWebBrowser2>::Share(this);
    Fire(DISPID_NAVIGATEERROR, args, 5);
    VariantClear(&address);
    VariantClear(&frameName);
    // The outcome is only returned: neither the location nor any recorded list changes.
    return cancel == VARIANT_TRUE;
}

bool FakeBrowser::FireNewWindow3(const wchar_t* url, DWORD flags, const wchar_t* context) {
    const ScopedBstr address(url);
    const ScopedBstr opener(context);
    IDispatch* newBrowser = nullptr;
    VARIANT newBrowserRef;
    VariantInit(&newBrowserRef);
    V_VT(&newBrowserRef) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&newBrowserRef) = &newBrowser;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT flagValue;
    VariantInit(&flagValue);
    V_VT(&flagValue) = VT_UI4;
    V_UI4(&flagValue) = flags;
    VARIANT openerValue, addressValue;
    VariantInit(&openerValue);
    VariantInit(&addressValue);
    V_VT(&openerValue) = VT_BSTR;
    V_BSTR(&openerValue) = opener.Get();     // borrowed: the holders free the strings
    V_VT(&addressValue) = VT_BSTR;
    V_BSTR(&addressValue) = address.Get();
    // NewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl), reversed. The addresses go by
    // value, while ppDisp is by reference so that a sink can hand back a browser.
    VARIANT args[] = {addressValue, openerValue, flagValue, MakeBoolRef(&cancel), newBrowserRef};
    const ScopedComPtr<IWebBrowser2> self = ScopedComPtr<IWebBrowser2>::Share(this);
    Fire(DISPID_NEWWINDOW3, args, 5);
    // A sink that hands a browser back gives up its reference with it.
    if (newBrowser != nullptr) newBrowser->Release();
    const bool wasCancelled = cancel == VARIANT_TRUE;
    // A request is recorded even when no sink is connected, since nothing can cancel it then.
    if (!wasCancelled) newWindows.emplace_back(url);
    return wasCancelled;
}

void FakeBrowser::FireCommandStateChange(LONG command, bool enable) {
    // CommandStateChange(Command, Enable), reversed, both by value.
    VARIANT args[] = {MakeBool(enable ? VARIANT_TRUE : VARIANT_FALSE), MakeI4(command)};
    Fire(DISPID_COMMANDSTATECHANGE, args, 2);
}

void FakeBrowser::CompleteNavigation(const wchar_t* title) {
    const ScopedComPtr<IWebBrowser2> self = ScopedComPtr<IWebBrowser2>::Share(this);
    // The new document replaces the previous one, which is released.
    SetDocument(new FakeDocument(title));
    // The location is copied because a handler may call Navigate2 or Redirect, which would change
    // m_location while its text is in use.
    const std::wstring location = m_location;
    FireNavigateComplete2(location.c_str());
    FireDocumentComplete(location.c_str());
}

// --- FakeBrowserFactory -----------------------------------------------------

STDMETHODIMP FakeBrowserFactory::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // AddRef is a constant here, so handing out this without counting is enough.
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
}

STDMETHODIMP FakeBrowserFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Aggregation is refused.
    if (outer) return CLASS_E_NOAGGREGATION;
    const ScopedComPtr<IOleObject> browser = ScopedComPtr<IOleObject>(NewBrowser());
    const HRESULT hr = browser->QueryInterface(iid, out);
    // The browser is recorded only when it answers the asked interface: asking a
    // FakeBrowserClass(false) for IWebBrowser2 fails, and CreatedCount stays the same.
    if (SUCCEEDED(hr)) OnCreated(static_cast<FakeBrowser*>(browser.Get()));
    return hr;
}

// --- FakeBrowserClass -------------------------------------------------------

FakeBrowserClass::FakeBrowserClass(bool browserInterface) : m_browserInterface(browserInterface) {
    // On failure the cookie stays 0, so IsRegistered is false and the destructor revokes nothing.
    // COM's AddRef and Release on this object are constants, so it is never freed through them.
    if (FAILED(CoRegisterClassObject(kWebBrowserClass, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie))) {
        m_cookie = 0;
    }
}

FakeBrowserClass::~FakeBrowserClass() {
    if (m_cookie) CoRevokeClassObject(m_cookie);
}

void FakeBrowserClass::OnCreated(FakeBrowser* browser) {
    // The kept pointer lets Last() stay valid after the creator releases its own reference.
    m_created.push_back(ScopedComPtr<IOleObject>::Share(browser));
}
