// A stand-in for the WebBrowser control, for tests that need what Wine's
// browser cannot give here: a document with a title, a body to style, page
// navigations, and NavigateComplete2 and DocumentComplete events.
//
// While a FakeBrowserClass object lives, every creation of the WebBrowser
// class in this process makes a FakeBrowser instead. The fake activates in
// place as a plain child window, asks its client site for the document host
// flags as the browser does, records its navigations, refreshes, ExecWB
// commands and the navigations its sinks cancelled, keeps the event sinks
// it is given, and raises events on them when a test asks:
//
//     FakeBrowserClass fakes;
//     ... create the window whose layout holds the browser, let it lay out ...
//     FakeBrowser* browser = fakes.Last();
//     browser->SetDocument(new FakeDocument(L"Game"));   // the browser keeps it
//     browser->FireNavigateComplete2(L"http://game.example/");
//
// The same browser, with a window that takes commands from other processes,
// is the stand-in WebBrowser server of the system tests (tests/standin).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <mshtml.h>
#include <mshtmhst.h>

#include <string>
#include <vector>

#include "tests/support/com_stubs.h"
#include "toolkit/win32/scoped_win.h"

// IUnknown for an object of one or more interfaces: reference counting, and
// QueryInterface through the object's own Find.
#define FAKE_COM_IUNKNOWN                                                                  \
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {                        \
        if (!out) return E_POINTER;                                                       \
        *out = Find(iid);                                                                 \
        if (!*out) return E_NOINTERFACE;                                                  \
        AddRef();                                                                         \
        return S_OK;                                                                      \
    }                                                                                     \
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_refs); }      \
    STDMETHODIMP_(ULONG) Release() override {                                             \
        const LONG refs = --m_refs;                                                       \
        if (refs == 0) delete this;                                                       \
        return static_cast<ULONG>(refs);                                                  \
    }

// The inline style of the fake body: records what is written to it.
class FakeStyle : public StubHTMLStyle {
public:
    FAKE_COM_IUNKNOWN
    STDMETHODIMP put_overflow(BSTR v) override { return Store(overflow, v); }
    STDMETHODIMP put_border(BSTR v) override { return Store(border, v); }
    STDMETHODIMP put_borderStyle(BSTR v) override { return Store(borderStyle, v); }

    std::wstring overflow, border, borderStyle;

private:
    virtual ~FakeStyle() = default;
    void* Find(REFIID iid);
    static HRESULT Store(std::wstring& field, BSTR value);
    LONG m_refs = 1;
};

// The document body: a body element with a style.
class FakeBody : public StubHTMLElement, public StubHTMLBodyElement {
public:
    FakeBody();
    FAKE_COM_IUNKNOWN
    STDMETHODIMP get_style(IHTMLStyle** out) override;
    STDMETHODIMP put_scroll(BSTR v) override;

    // Borrowed: valid while the body lives.
    FakeStyle* Style() const { return m_style; }
    std::wstring scroll;

private:
    virtual ~FakeBody();
    void* Find(REFIID iid);
    FakeStyle* m_style;
    LONG m_refs = 1;
};

// The element that has a page's focus, as the document describes it: its
// tag name, whether it is editable content, and for an INPUT (which alone
// answers IHTMLInputElement) its type and whether it is read-only.
class FakeElement : public StubHTMLElement, public StubHTMLElement3, public StubHTMLInputElement {
public:
    FakeElement(std::wstring tag, std::wstring type, bool editable, bool readOnly);
    FAKE_COM_IUNKNOWN
    STDMETHODIMP get_tagName(BSTR* out) override;
    STDMETHODIMP get_isContentEditable(VARIANT_BOOL* out) override;
    STDMETHODIMP get_type(BSTR* out) override;
    STDMETHODIMP get_readOnly(VARIANT_BOOL* out) override;

    // What the browser would do with Backspace there, as a model of it:
    // delete (editable content, a TEXTAREA, an INPUT of a text type that is
    // not read-only) rather than go back.
    bool TakesTyping() const;

    const std::wstring tag, type;
    const bool editable, readOnly;

private:
    virtual ~FakeElement() = default;
    void* Find(REFIID iid);
    LONG m_refs = 1;
};

// A document with a title, a body, the element that has its focus, and the
// UI handler it is given.
class FakeDocument : public StubHTMLDocument2, public StubCustomDoc {
public:
    explicit FakeDocument(const wchar_t* title);
    FAKE_COM_IUNKNOWN
    STDMETHODIMP get_title(BSTR* out) override;
    STDMETHODIMP get_body(IHTMLElement** out) override;
    // The element set with SetActiveElement; none (null, S_OK) before.
    STDMETHODIMP get_activeElement(IHTMLElement** out) override;
    STDMETHODIMP SetUIHandler(IDocHostUIHandler* handler) override;

    // Borrowed: valid while the document lives.
    FakeBody* Body() const { return m_body; }
    IDocHostUIHandler* UIHandler() const { return m_uiHandler; }
    // The document takes over the reference; null for none.
    void SetActiveElement(FakeElement* element);
    FakeElement* ActiveElement() const { return m_active; }

private:
    virtual ~FakeDocument();
    void* Find(REFIID iid);
    std::wstring m_title;
    FakeBody* m_body;
    FakeElement* m_active = nullptr;
    IDocHostUIHandler* m_uiHandler = nullptr;
    LONG m_refs = 1;
};

// One ExecWB call as the browser was given it.
struct FakeExecCommand {
    OLECMDID command;
    OLECMDEXECOPT option;
    VARTYPE type;   // of the input value; VT_EMPTY without one
    LONG value;     // the input value when it is a number, else 0
    bool operator==(const FakeExecCommand& other) const {
        return command == other.command && option == other.option && type == other.type && value == other.value;
    }
};

class FakeBrowser : public StubOleObject,
                    public StubOleInPlaceObject,
                    public StubWebBrowser2,
                    public StubConnectionPointContainer,
                    public StubConnectionPoint {
public:
    // Without the browser interface the fake is an OLE control that is no browser.
    explicit FakeBrowser(bool browserInterface = true) : m_browserInterface(browserInterface) {}
    FAKE_COM_IUNKNOWN

    // IOleObject. A client site that is a document host is asked for its
    // flags (IDocHostUIHandler::GetHostInfo), which are recorded.
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                        LPCRECT rect) override;
    STDMETHODIMP Close(DWORD saveOption) override;
    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* wnd) override;
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT clip) override;
    // IWebBrowser2
    STDMETHODIMP get_Document(IDispatch** out) override;
    // Recorded, and reported to the sinks connected at this moment while the
    // call runs, as the browser does.
    STDMETHODIMP Navigate2(VARIANT* url, VARIANT* flags, VARIANT* frame, VARIANT* postData,
                           VARIANT* headers) override;
    STDMETHODIMP Refresh2(VARIANT* level) override;
    // Recorded; S_OK.
    STDMETHODIMP ExecWB(OLECMDID command, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) override;
    // IConnectionPointContainer and IConnectionPoint: any number of sinks.
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;

    // The document get_Document hands out; the browser takes over the reference.
    void SetDocument(FakeDocument* document);
    // Raise the events on the connected sinks, as the browser does.
    void FireNavigateComplete2(const wchar_t* url);
    // `frame` null: the top document completed; else a frame's browser.
    void FireDocumentComplete(const wchar_t* url, IDispatch* frame = nullptr);
    // A navigation the page makes (or Navigate2 asks for): raises
    // BeforeNavigate2 and returns true when a sink cancelled it, which is
    // recorded in `cancelled`. One that goes on becomes the location.
    bool FireBeforeNavigate2(const wchar_t* url);
    // The navigation to `url` failed with `status` (an HTTP status or an
    // HRESULT): raises NavigateError, for the top document when `frame` is
    // empty, else for the frame of that name inside the page, whose browser
    // is another object. True when a sink set Cancel; then the browser would
    // show no error page of its own.
    bool FireNavigateError(const wchar_t* url, LONG status, const wchar_t* frame = L"");
    // The page asks for a new window at `url` (NewWindow3, with the NWMF_
    // `flags` and the address of the page that asks as context). True when a
    // sink set Cancel; a request that is not cancelled is recorded in
    // `newWindows`, as the window the browser would open.
    bool FireNewWindow3(const wchar_t* url, DWORD flags, const wchar_t* context = L"");
    void FireCommandStateChange(LONG command, bool enable);
    // Completes the navigation to the location: the browser gets a document
    // titled `title` ("" for a page without a title) and raises
    // NavigateComplete2 and DocumentComplete for it.
    void CompleteNavigation(const wchar_t* title);
    // A server redirect of the current navigation: the location becomes
    // `url` without a BeforeNavigate2, as the control reports none for it.
    void Redirect(const wchar_t* url) { m_location = url; }

    bool HasSink() const { return !m_sinks.empty(); }
    bool HasClientSite() const { return m_site != nullptr; }
    bool IsClosed() const { return m_closed; }
    // The client site the browser was given, AddRef'ed for the caller, or null.
    IOleClientSite* ClientSite() const;
    // The address of the last navigation that went on, "" before any.
    const std::wstring& Location() const { return m_location; }
    // The current document, null before the first; borrowed.
    FakeDocument* Document() const { return m_document; }

    std::vector<std::wstring> navigations;
    std::vector<LONG> refreshLevels;
    std::vector<FakeExecCommand> commands;
    // The host flags of each client site that answered GetHostInfo, in order.
    std::vector<DWORD> hostFlags;
    // Addresses whose BeforeNavigate2 a sink cancelled, in order.
    std::vector<std::wstring> cancelled;
    // Addresses of the new windows no sink cancelled, in order.
    std::vector<std::wstring> newWindows;

protected:
    virtual ~FakeBrowser();
    // The window the browser shows in place: a plain child window here.
    virtual HWND CreateInPlaceWindow(HWND parent, const RECT& rect);
    HWND InPlaceWindow() const { return m_window; }

private:
    struct Sink {
        DWORD cookie;
        ScopedComPtr<IDispatch> events;
    };

    void* Find(REFIID iid);
    void Fire(DISPID id, VARIANT* argsLastToFirst, UINT count);

    IOleClientSite* m_site = nullptr;
    std::vector<Sink> m_sinks;
    DWORD m_nextCookie = 1;
    FakeDocument* m_document = nullptr;
    HWND m_window = nullptr;
    std::wstring m_location;
    bool m_closed = false;
    bool m_browserInterface;
    LONG m_refs = 1;
};

// Makes FakeBrowser objects for COM; the class object is not reference
// counted and outlives what it makes.
class FakeBrowserFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

protected:
    virtual ~FakeBrowserFactory() = default;
    // A new browser holding one reference, which CreateInstance gives up
    // after handing out its own.
    virtual FakeBrowser* NewBrowser() = 0;
    // Called with each browser handed out.
    virtual void OnCreated(FakeBrowser*) {}
};

// Puts FakeBrowser in place of the WebBrowser class for this process, for the
// lifetime of the object.
class FakeBrowserClass : public FakeBrowserFactory {
public:
    // `browserInterface` false makes the fakes OLE controls without IWebBrowser2.
    explicit FakeBrowserClass(bool browserInterface = true);
    ~FakeBrowserClass() override;
    FakeBrowserClass(const FakeBrowserClass&) = delete;
    FakeBrowserClass& operator=(const FakeBrowserClass&) = delete;

    bool IsRegistered() const { return m_cookie != 0; }
    // The browser created last, or null; kept alive while this object lives.
    FakeBrowser* Last() const {
        return m_created.empty() ? nullptr : static_cast<FakeBrowser*>(m_created.back().Get());
    }
    size_t CreatedCount() const { return m_created.size(); }

protected:
    FakeBrowser* NewBrowser() override { return new FakeBrowser(m_browserInterface); }
    void OnCreated(FakeBrowser* browser) override;

private:
    bool m_browserInterface;
    DWORD m_cookie = 0;
    std::vector<ScopedComPtr<IOleObject>> m_created;
};
