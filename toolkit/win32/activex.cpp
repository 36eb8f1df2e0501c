/*
 * Hosts an OLE control in place inside a toolkit window. CActiveXSite answers the control's
 * container calls and sends window, rectangle and dispatch requests to its owner, or refuses them
 * once Detach has run. CActiveXHost creates the control, sets its client site before or after
 * InitNew as the control asks, activates it in place and optionally connects the site as event
 * sink. Close tears this down in reverse. CActiveXUI decides when creation happens (on a class, a
 * host or a layout pass) and allows only one attempt.
 */
#include "toolkit/win32/activex.h"

#include <cwchar>
#include <utility>

#include "toolkit/core/int_list.h"
#include "toolkit/win32/win_geometry.h"

// ---------------------------------------------------------------------------
// CActiveXSite

CActiveXSite::CActiveXSite(IActiveXSiteOwner* owner) : m_owner(owner) {}

// IUnknown and IOleClientSite both map to the IOleClientSite base, so the pointer GetUnknown hands
// out matches the site's COM identity. Each successful answer adds exactly one reference.
STDMETHODIMP CActiveXSite::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
        *out = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
        *out = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
        *out = static_cast<IOleInPlaceFrame*>(this);
    } else if (iid == IID_IDispatch) {
        *out = static_cast<IDispatch*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CActiveXSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

// The count is returned from the local value because the object may already be deleted.
STDMETHODIMP_(ULONG) CActiveXSite::Release() {
    const LONG refs = InterlockedDecrement(&m_refs);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
}

// Persistence, monikers and containers are not offered; out parameters that are given are set to
// null before the failure returns.
STDMETHODIMP CActiveXSite::SaveObject() { return E_NOTIMPL; }
STDMETHODIMP CActiveXSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP CActiveXSite::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}
STDMETHODIMP CActiveXSite::ShowObject() { return S_OK; }
STDMETHODIMP CActiveXSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP CActiveXSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// After Detach, or before the owner has a window, this fails with *wnd set to null.
STDMETHODIMP CActiveXSite::GetWindow(HWND* wnd) {
    if (!wnd) return E_POINTER;
    *wnd = m_owner ? m_owner->GetSiteWindow() : nullptr;
    return *wnd ? S_OK : E_FAIL;
}
STDMETHODIMP CActiveXSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// S_FALSE once detached, so a control cannot activate after its owner has gone.
STDMETHODIMP CActiveXSite::CanInPlaceActivate() { return m_owner ? S_OK : S_FALSE; }
STDMETHODIMP CActiveXSite::OnInPlaceActivate() { return S_OK; }
STDMETHODIMP CActiveXSite::OnUIActivate() { return S_OK; }

// Both outputs are nulled first, so an early failure leaves the caller nothing to release. The
// AddRef pays for the frame pointer handed out, which the caller must release. Clip and position
// are the same rectangle, and frameInfo may be null.
STDMETHODIMP CActiveXSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                            LPRECT posRect, LPRECT clipRect, LPOLEINPLACEFRAMEINFO frameInfo) {
    if (!frame || !doc || !posRect || !clipRect) return E_POINTER;
    *frame = nullptr;
    *doc = nullptr;
    if (!m_owner) return E_FAIL;
    // The site is its own frame; there is no separate document window.
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *posRect = m_owner->GetSiteRect();
    *clipRect = *posRect;
    if (frameInfo) {
        frameInfo->fMDIApp = FALSE;
        frameInfo->hwndFrame = m_owner->GetSiteWindow();
        frameInfo->haccel = nullptr;
        frameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP CActiveXSite::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP CActiveXSite::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP CActiveXSite::OnInPlaceDeactivate() { return S_OK; }
STDMETHODIMP CActiveXSite::DiscardUndoState() { return E_NOTIMPL; }
STDMETHODIMP CActiveXSite::DeactivateAndUndo() { return E_NOTIMPL; }
// The control's rectangle is the layout's to decide; a request to change it is acknowledged only.
STDMETHODIMP CActiveXSite::OnPosRectChange(LPCRECT) { return S_OK; }

// The frame has no toolbars, so every request for border space is refused.
STDMETHODIMP CActiveXSite::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CActiveXSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CActiveXSite::SetBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CActiveXSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }

STDMETHODIMP CActiveXSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
STDMETHODIMP CActiveXSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP CActiveXSite::RemoveMenus(HMENU) { return E_NOTIMPL; }
// The shell has no status bar.
STDMETHODIMP CActiveXSite::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP CActiveXSite::EnableModeless(BOOL) { return S_OK; }
// S_FALSE means the frame did not handle the key; it offers no accelerators, matching
// cAccelEntries of 0.
STDMETHODIMP CActiveXSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// No type information is given; controls reach ambient properties and events through Invoke by
// DISPID only.
STDMETHODIMP CActiveXSite::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}
STDMETHODIMP CActiveXSite::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP CActiveXSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

STDMETHODIMP CActiveXSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO*, UINT*) {
    // After Detach every id reads as not found, which the control treats as an ambient property
    // the container does not supply.
    if (!m_owner) return DISP_E_MEMBERNOTFOUND;
    // The owner may be destroyed by what the call does (a window closed from
    // an event handler); hold the site so this frame stays valid.
    const ScopedComPtr<CActiveXSite> hold = ScopedComPtr<CActiveXSite>::Share(this);
    return m_owner->OnSiteInvoke(id, params, result);
}

// ---------------------------------------------------------------------------
// Class identifiers

bool ReadClassId(const wchar_t* text, CLSID* clsid) {
    // A null or empty text, or no output, names no class.
    if (!text || !*text || !clsid) return false;
    // A text starting with a brace is parsed as a CLSID string; any other text is looked up as a
    // ProgID.
    const HRESULT hr = text[0] == L'{' ? CLSIDFromString(text, clsid) : CLSIDFromProgID(text, clsid);
    return SUCCEEDED(hr);
}

// ---------------------------------------------------------------------------
// CActiveXHost

bool CActiveXHost::Create(const CLSID& clsid, ScopedComPtr<CActiveXSite> site) {
    // Close first, so a second Create replaces the earlier control. The site is stored before
    // CoCreateInstance so that Close on any failure detaches and releases it.
    Close();
    if (!site) return false;
    m_site = std::move(site);
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, m_object.PutVoid());
    if (FAILED(hr) || !m_object) {
        Close();
        return false;
    }
    if (!Activate()) {
        Close();
        return false;
    }
    return true;
}

// The usual order: a control that asks for it gets its client site before it
// is initialised, every other one after; then it is activated in place.
bool CActiveXHost::Activate() {
    // The result of GetMiscStatus is not checked; misc stays 0 then, and the site is set after
    // InitNew.
    DWORD misc = 0;
    m_object->GetMiscStatus(DVASPECT_CONTENT, &misc);
    const bool siteFirst = (misc & OLEMISC_SETCLIENTSITEFIRST) != 0;
    if (siteFirst && FAILED(m_object->SetClientSite(m_site.Get()))) return false;
    if (!InitNew()) return false;
    if (!siteFirst && FAILED(m_object->SetClientSite(m_site.Get()))) return false;

    HWND parent = nullptr;
    // This fails if the site has been detached or the owner has no window yet.
    if (FAILED(m_site->GetWindow(&parent))) return false;
    RECT rect{};
    if (!WindowContextRect(&rect)) return false;

    // After in-place activation the control may lack IOleInPlaceObject. In that case m_inPlace
    // stays null, and SetRect and GetControlWindow do nothing.
    if (FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site.Get(), 0, parent, &rect))) return false;
    m_inPlace = ScopedComQIPtr<IOleInPlaceObject>(m_object.Get());
    SetRect(rect);
    return true;
}

// A control that keeps its state in a stream starts from a new, empty one.
bool CActiveXHost::InitNew() {
    // A control without stream persistence needs no initialisation and counts as success.
    const ScopedComQIPtr<IPersistStreamInit> persist(m_object.Get());
    return !persist || SUCCEEDED(persist->InitNew());
}

// The rectangle the site gives the control; the frame and document window
// that come with it are not needed.
bool CActiveXHost::WindowContextRect(RECT* rect) {
    // These holders take the frame reference GetWindowContext adds and release it on return.
    ScopedComPtr<IOleInPlaceFrame> frame;
    ScopedComPtr<IOleInPlaceUIWindow> doc;
    RECT clip{};
    return SUCCEEDED(m_site->GetWindowContext(frame.Put(), doc.Put(), rect, &clip, nullptr));
}

HRESULT CActiveXHost::QueryControl(REFIID iid, void** out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_object) return E_FAIL;
    return m_object->QueryInterface(iid, out);
}

HWND CActiveXHost::GetControlWindow() const {
    HWND wnd = nullptr;
    if (m_inPlace && FAILED(m_inPlace->GetWindow(&wnd))) wnd = nullptr;
    return wnd;
}

void CActiveXHost::SetRect(const RECT& rect) {
    if (m_inPlace) m_inPlace->SetObjectRects(&rect, &rect);
}

// Only one connection is kept: a second Advise fails until Close. Events then arrive through the
// site's Invoke and reach OnSiteInvoke.
bool CActiveXHost::Advise(REFIID events) {
    if (!m_object || m_connection) return false;
    ScopedComPtr<IConnectionPoint> point = FindConnectionPoint(events);
    if (!point) return false;
    DWORD cookie = 0;
    if (FAILED(point->Advise(m_site->GetUnknown(), &cookie))) return false;
    m_connection = std::move(point);
    m_cookie = cookie;
    return true;
}

ScopedComPtr<IConnectionPoint> CActiveXHost::FindConnectionPoint(REFIID events) const {
    ScopedComPtr<IConnectionPoint> point;
    const ScopedComQIPtr<IConnectionPointContainer> container(m_object.Get());
    // The holder is reset on failure so the caller never gets a partly set pointer.
    if (container && FAILED(container->FindConnectionPoint(events, point.Put()))) point.Reset();
    return point;
}

void CActiveXHost::Close() {
    // Unadvise comes first so no events fire during teardown. In-place deactivation precedes OLE
    // Close, and SetClientSite(nullptr) then drops the control's reference to the site.
    if (m_connection) {
        m_connection->Unadvise(m_cookie);
        m_connection.Reset();
        m_cookie = 0;
    }
    if (m_inPlace) {
        m_inPlace->InPlaceDeactivate();
        m_inPlace.Reset();
    }
    if (m_object) {
        m_object->Close(OLECLOSE_NOSAVE);
        m_object->SetClientSite(nullptr);
        m_object.Reset();
    }
    if (m_site) {
        // The control may still hold references to the site; they must not
        // reach the owner any more.
        m_site->Detach();
        m_site.Reset();
    }
}

// ---------------------------------------------------------------------------
// CActiveXUI

CActiveXUI::CActiveXUI() = default;

// Virtual calls made from here resolve to CActiveXUI's own empty OnControlClosing, not a derived
// one.
CActiveXUI::~CActiveXUI() { CloseControl(); }

const wchar_t* CActiveXUI::GetClass() const { return L"ActiveXUI"; }

void* CActiveXUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"ActiveX") == 0) return this;
    return CControlUI::GetInterface(name);
}

// A bad class text clears m_hasClsid but leaves any control already created alone.
bool CActiveXUI::SetClsid(const wchar_t* text) {
    CLSID clsid{};
    if (!ReadClassId(text, &clsid)) {
        // A class that cannot be named leaves nothing to create.
        m_hasClsid = false;
        return false;
    }
    SetClsid(clsid);
    return true;
}

void CActiveXUI::SetClsid(const CLSID& clsid) {
    m_clsid = clsid;
    m_hasClsid = true;
    if (!m_delayCreate) CreateControl();
}

void CActiveXUI::SetDelayCreate(bool delay) {
    // Turning late creation off creates the control at once, provided the other conditions in
    // CreateControl hold.
    if (m_delayCreate == delay) return;
    m_delayCreate = delay;
    if (!m_delayCreate) CreateControl();
}

void CActiveXUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (std::wcscmp(name, L"clsid") == 0) {
        SetClsid(value);
    } else if (std::wcscmp(name, L"delaycreate") == 0) {
        SetDelayCreate(ParseBool(value));
    } else if (std::wcscmp(name, L"modulename") == 0) {
        SetModuleName(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// Created at once but built before it had a window: the window is here now.
void CActiveXUI::SetHost(IControlHost* host, CControlUI* parent) {
    CControlUI::SetHost(host, parent);
    if (!m_delayCreate) CreateControl();
}

// Every layout pass: the first one creates a delayed control, and each one
// keeps the control's window on the control's rectangle.
void CActiveXUI::SetPos(const UIRect& rect) {
    // CreateControl is called on every pass but returns early once created, tried or windowless. A
    // delayed control is therefore made at the first pass after a window exists.
    CControlUI::SetPos(rect);
    CreateControl();
    // GetSiteRect reads GetPos, which the base SetPos has just updated.
    if (m_host.IsCreated()) m_host.SetRect(GetSiteRect());
}

void CActiveXUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    ShowControlWindow();
}

void CActiveXUI::CreateControl() {
    // m_creationTried is set before Create, so a failed attempt is never repeated, even after a
    // new class is set.
    if (m_creationTried || !m_hasClsid || m_host.IsCreated() || !GetSiteWindow()) return;
    m_creationTried = true;
    // The new site starts with one reference, moved into the host, which detaches and releases it
    // on failure.
    if (!m_host.Create(m_clsid, CreateSite())) return;
    ShowControlWindow();
    OnControlCreated();
}

void CActiveXUI::ShowControlWindow() {
    HWND wnd = m_host.GetControlWindow();
    if (wnd) ::ShowWindow(wnd, IsVisible() ? SW_SHOW : SW_HIDE);
}

// The hook runs before teardown so a derived class can still use the control, for example to
// disconnect.
void CActiveXUI::CloseControl() {
    if (!m_host.IsCreated()) return;
    OnControlClosing();
    m_host.Close();
}

ScopedComPtr<CActiveXSite> CActiveXUI::CreateSite() { return ScopedComPtr<CActiveXSite>(new CActiveXSite(this)); }

// Null until a host is set, which keeps CreateControl from running before there is a window.
HWND CActiveXUI::GetSiteWindow() const {
    return GetHost() != nullptr ? static_cast<HWND>(GetHost()->GetNativeWindow()) : nullptr;
}

RECT CActiveXUI::GetSiteRect() const {
    return ToRECT(GetPos());
}

// The base owner answers every id as not found: it supplies no ambient properties and ignores
// events.
HRESULT CActiveXUI::OnSiteInvoke(DISPID, DISPPARAMS*, VARIANT*) { return DISP_E_MEMBERNOTFOUND; }
