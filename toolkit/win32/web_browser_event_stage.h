// CWebBrowserEventStage: a browser event handler that stands between a
// browser control and the handler after it, and hands on every event and
// every host question it does not take itself.
//
// An event travels browser -> stage -> ... -> window: the browser control
// calls the first stage, each stage calls the next, and the window's own
// handler comes last. A stage overrides the operations it takes part in and
// calls the base operation to hand one on; it consumes an event by not
// handing it on. A host question handed on comes back with the next
// handler's HRESULT and out-parameters exactly as that handler left them.
// A stage with no next handler answers with the handler defaults.
#pragma once

#include "toolkit/win32/web_browser_event_handler.h"

class CWebBrowserEventStage : public CWebBrowserEventHandler {
public:
    // The handler this stage hands on to; null hands on to the defaults.
    void SetNext(CWebBrowserEventHandler* next) { m_next = next; }

    void BeforeNavigate2(IDispatch* disp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                         VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override {
        Next().BeforeNavigate2(disp, url, flags, targetFrameName, postData, headers, cancel);
    }
    void NavigateError(IDispatch* disp, VARIANT* url, VARIANT* targetFrameName, VARIANT* statusCode,
                       VARIANT_BOOL* cancel) override {
        Next().NavigateError(disp, url, targetFrameName, statusCode, cancel);
    }
    void NavigateComplete2(IDispatch* disp, VARIANT* url, const CUIString& controlName) override {
        Next().NavigateComplete2(disp, url, controlName);
    }
    void ProgressChange(LONG progress, LONG progressMax) override { Next().ProgressChange(progress, progressMax); }
    void NewWindow3(IDispatch** disp, VARIANT_BOOL* cancel, DWORD flags, BSTR urlContext, BSTR url) override {
        Next().NewWindow3(disp, cancel, flags, urlContext, url);
    }
    void CommandStateChange(LONG command, VARIANT_BOOL enable) override { Next().CommandStateChange(command, enable); }

    HRESULT ShowContextMenu(DWORD id, POINT* pt, IUnknown* cmdTarget, IDispatch* object) override {
        return Next().ShowContextMenu(id, pt, cmdTarget, object);
    }
    HRESULT GetHostInfo(DOCHOSTUIINFO* info) override { return Next().GetHostInfo(info); }
    HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
                   IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) override {
        return Next().ShowUI(id, activeObject, commandTarget, frame, doc);
    }
    HRESULT HideUI() override { return Next().HideUI(); }
    HRESULT UpdateUI() override { return Next().UpdateUI(); }
    HRESULT EnableModeless(BOOL enable) override { return Next().EnableModeless(enable); }
    HRESULT OnDocWindowActivate(BOOL activate) override { return Next().OnDocWindowActivate(activate); }
    HRESULT OnFrameWindowActivate(BOOL activate) override { return Next().OnFrameWindowActivate(activate); }
    HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* uiWindow, BOOL frameWindow) override {
        return Next().ResizeBorder(border, uiWindow, frameWindow);
    }
    HRESULT TranslateAccelerator(LPMSG msg, const GUID* cmdGroup, DWORD cmdId) override {
        return Next().TranslateAccelerator(msg, cmdGroup, cmdId);
    }
    HRESULT GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override { return Next().GetOptionKeyPath(key, reserved); }
    HRESULT GetDropTarget(IDropTarget* dropTarget, IDropTarget** replacement) override {
        return Next().GetDropTarget(dropTarget, replacement);
    }
    HRESULT GetExternal(IDispatch** external) override { return Next().GetExternal(external); }
    HRESULT TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override {
        return Next().TranslateUrl(translate, url, translated);
    }
    HRESULT FilterDataObject(IDataObject* object, IDataObject** replacement) override {
        return Next().FilterDataObject(object, replacement);
    }
    HRESULT Download(IMoniker* moniker, IBindCtx* bindCtx, DWORD bindVerb, LONG bindFlags, BINDINFO* bindInfo,
                     LPCOLESTR headers, LPCOLESTR redirect, UINT codePage) override {
        return Next().Download(moniker, bindCtx, bindVerb, bindFlags, bindInfo, headers, redirect, codePage);
    }

private:
    CWebBrowserEventHandler& Next() { return m_next != nullptr ? *m_next : m_defaults; }

    CWebBrowserEventHandler* m_next = nullptr;
    CWebBrowserEventHandler m_defaults;
};
