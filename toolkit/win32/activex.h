// Hosting an OLE control (an "ActiveX" control such as the WebBrowser) in a
// window of the toolkit.
//
// CActiveXSite is the container side that the hosted control talks to: the
// client site, the in-place site, the in-place frame and the ambient property
// dispatch. It is a reference-counted COM object that may outlive the control
// tree (the hosted control keeps references to it), so it reaches its owner
// only through a raw pointer that the owner clears with Detach before it goes.
//
// CActiveXHost creates the control into a window, keeps it in place and tears
// it down in the safe order. CActiveXUI is the layout control ("ActiveX")
// that owns one of each.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include "toolkit/core/control.h"
#include "toolkit/core/ui_string.h"
#include "toolkit/win32/scoped_win.h"

// What the site asks of the object that owns it.
class IActiveXSiteOwner {
public:
    // The window the control lives in, and the control's rectangle in the
    // client coordinates of that window.
    virtual HWND GetSiteWindow() const = 0;
    virtual RECT GetSiteRect() const = 0;
    // A call through the site's IDispatch: ambient properties (negative ids)
    // and the events of a connection the owner made with the site as sink.
    // `result` may be null. DISP_E_MEMBERNOTFOUND for ids the owner ignores.
    virtual HRESULT OnSiteInvoke(DISPID id, DISPPARAMS* params, VARIANT* result) = 0;

protected:
    ~IActiveXSiteOwner() = default;
};

class CActiveXSite : public IOleClientSite,
                     public IOleInPlaceSite,
                     public IOleInPlaceFrame,
                     public IDispatch {
public:
    // Starts with one reference, held by the creator.
    explicit CActiveXSite(IActiveXSiteOwner* owner);
    CActiveXSite(const CActiveXSite&) = delete;
    CActiveXSite& operator=(const CActiveXSite&) = delete;

    // The owner is going away: from now on nothing reaches it.
    void Detach() { m_owner = nullptr; }
    IUnknown* GetUnknown() { return static_cast<IOleClientSite*>(this); }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IOleClientSite
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL show) override;
    STDMETHODIMP RequestNewObjectLayout() override;

    // IOleWindow (shared by the in-place site and the frame)
    STDMETHODIMP GetWindow(HWND* wnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT posRect,
                                  LPRECT clipRect, LPOLEINPLACEFRAMEINFO frameInfo) override;
    STDMETHODIMP Scroll(SIZE extent) override;
    STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(LPCRECT posRect) override;

    // IOleInPlaceUIWindow
    STDMETHODIMP GetBorder(LPRECT border) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;

    // IOleInPlaceFrame
    STDMETHODIMP InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
    STDMETHODIMP SetMenu(HMENU shared, HOLEMENU olemenu, HWND activeObject) override;
    STDMETHODIMP RemoveMenus(HMENU shared) override;
    STDMETHODIMP SetStatusText(LPCOLESTR text) override;
    STDMETHODIMP EnableModeless(BOOL enable) override;
    STDMETHODIMP TranslateAccelerator(LPMSG msg, WORD id) override;

    // IDispatch: ambient properties and events, both handed to the owner.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;

protected:
    virtual ~CActiveXSite() = default;
    IActiveXSiteOwner* Owner() const { return m_owner; }

private:
    LONG m_refs = 1;
    IActiveXSiteOwner* m_owner;
};

// Reads a class identifier: "{...}" as a CLSID in braces, anything else as a
// programmatic identifier. False when it names no class.
bool ReadClassId(const wchar_t* text, CLSID* clsid);

// One hosted OLE control, in place in a window.
class CActiveXHost {
public:
    CActiveXHost() = default;
    ~CActiveXHost() { Close(); }
    CActiveXHost(const CActiveXHost&) = delete;
    CActiveXHost& operator=(const CActiveXHost&) = delete;

    // Creates the control of class `clsid` with `site` as its client site and
    // activates it in place in the site's window at the site's rectangle.
    // On failure nothing of the control remains, the site is detached and
    // released, and false comes back.
    bool Create(const CLSID& clsid, ScopedComPtr<CActiveXSite> site);
    bool IsCreated() const { return static_cast<bool>(m_object); }
    // The site of the created control, or null; borrowed from the host.
    CActiveXSite* GetSite() const { return m_object ? m_site.Get() : nullptr; }

    // Asks the control for an interface; E_FAIL before creation.
    HRESULT QueryControl(REFIID iid, void** out) const;
    // The control's own window, or null.
    HWND GetControlWindow() const;
    // Moves the control to `rect` (client coordinates of the host window).
    void SetRect(const RECT& rect);
    // Connects the site as sink of the control's outgoing interface `events`.
    bool Advise(REFIID events);

    // Unadvises, deactivates, closes without saving, detaches the client site
    // and releases the control and the site. Safe to call more than once.
    void Close();

private:
    bool Activate();
    bool InitNew();
    bool WindowContextRect(RECT* rect);
    ScopedComPtr<IConnectionPoint> FindConnectionPoint(REFIID events) const;

    // Released by Close in the order the control needs, not by their holders.
    ScopedComPtr<IOleObject> m_object;
    ScopedComPtr<IOleInPlaceObject> m_inPlace;
    ScopedComPtr<CActiveXSite> m_site;
    ScopedComPtr<IConnectionPoint> m_connection;
    DWORD m_cookie = 0;
};

// The layout control "ActiveX": hosts the control of its "clsid" in the
// window of its control host, on the control's rectangle.
class CActiveXUI : public CControlUI, protected IActiveXSiteOwner {
public:
    CActiveXUI();
    ~CActiveXUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;

    // Records the class; creates the control at once when late creation is off.
    bool SetClsid(const wchar_t* text);
    const CLSID& GetClsid() const { return m_clsid; }
    // Late creation (default on): the control is made at the first layout pass.
    void SetDelayCreate(bool delay);
    bool IsDelayCreate() const { return m_delayCreate; }
    void SetModuleName(const CUIString& name) { m_moduleName = name; }
    const CUIString& GetModuleName() const { return m_moduleName; }

    bool IsControlCreated() const { return m_host.IsCreated(); }
    // Asks the hosted control for an interface; E_FAIL before creation.
    HRESULT GetControl(REFIID iid, void** out) const { return m_host.QueryControl(iid, out); }
    HWND GetControlWindow() const { return m_host.GetControlWindow(); }

    void SetHost(IControlHost* host, CControlUI* parent) override;
    void SetPos(const UIRect& rect) override;
    void SetVisible(bool visible) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

protected:
    // Records a class known in advance (the web browser's default).
    void SetClsid(const CLSID& clsid);
    // Makes the site the control will talk to; the web browser makes its own.
    virtual ScopedComPtr<CActiveXSite> CreateSite();
    // Runs once, right after the control has been created and activated.
    virtual void OnControlCreated() {}
    // Runs before the control is torn down.
    virtual void OnControlClosing() {}
    // Tears the control down; a derived class calls it from its own
    // destructor so that its OnControlClosing still runs.
    void CloseControl();
    CActiveXHost& Host() { return m_host; }

    // IActiveXSiteOwner
    HWND GetSiteWindow() const override;
    RECT GetSiteRect() const override;
    HRESULT OnSiteInvoke(DISPID id, DISPPARAMS* params, VARIANT* result) override;

private:
    // Creates the control when a class is recorded, nothing exists yet and a
    // window is known. A failure is final: no second attempt is made.
    void CreateControl();
    void ShowControlWindow();

    CActiveXHost m_host;
    CLSID m_clsid{};
    bool m_hasClsid = false;
    bool m_delayCreate = true;
    bool m_creationTried = false;
    CUIString m_moduleName;
};
