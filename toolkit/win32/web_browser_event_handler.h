// CWebBrowserEventHandler: how a window hears about its embedded browser.
// A window derives from it, overrides the operations it cares about and hands
// itself to CWebBrowserUI::SetWebBrowserEventHandler. The navigation events
// come from the browser's DWebBrowserEvents2 connection; the rest answer the
// document host questions (IDocHostUIHandler) and the download manager
// service, and their result goes back to the browser unchanged.
//
// The defaults answer as a quiet embedded host: no context menu, no 3D
// border, no extra UI, no drop target, no external object, downloads
// swallowed. Out parameters are set to null by the caller before an
// operation runs, so a default that does not touch them leaves them null.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <urlmon.h>

#include "toolkit/core/ui_string.h"

class CWebBrowserEventHandler {
public:
    virtual ~CWebBrowserEventHandler() = default;

    // A navigation is about to start. `url` holds the address as a BSTR;
    // setting *cancel to VARIANT_TRUE stops the navigation.
    virtual void BeforeNavigate2(IDispatch* /*disp*/, VARIANT* /*url*/, VARIANT* /*flags*/,
                                 VARIANT* /*targetFrameName*/, VARIANT* /*postData*/,
                                 VARIANT* /*headers*/, VARIANT_BOOL* /*cancel*/) {}
    virtual void NavigateError(IDispatch* /*disp*/, VARIANT* /*url*/, VARIANT* /*targetFrameName*/,
                               VARIANT* /*statusCode*/, VARIANT_BOOL* /*cancel*/) {}
    // A navigation finished; `controlName` is the layout name of the browser
    // control that reports it.
    virtual void NavigateComplete2(IDispatch* /*disp*/, VARIANT* /*url*/,
                                   const CUIString& /*controlName*/) {}
    virtual void ProgressChange(LONG /*progress*/, LONG /*progressMax*/) {}
    virtual void NewWindow3(IDispatch** /*disp*/, VARIANT_BOOL* /*cancel*/, DWORD /*flags*/,
                            BSTR /*urlContext*/, BSTR /*url*/) {}
    virtual void CommandStateChange(LONG /*command*/, VARIANT_BOOL /*enable*/) {}

    // Document host questions.
    virtual HRESULT ShowContextMenu(DWORD /*id*/, POINT* /*pt*/, IUnknown* /*cmdTarget*/,
                                    IDispatch* /*object*/) {
        return S_OK;  // handled: no menu
    }
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* info) {
        if (info) info->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
        return S_OK;
    }
    virtual HRESULT ShowUI(DWORD /*id*/, IOleInPlaceActiveObject* /*activeObject*/,
                           IOleCommandTarget* /*commandTarget*/, IOleInPlaceFrame* /*frame*/,
                           IOleInPlaceUIWindow* /*doc*/) {
        return S_FALSE;  // the browser shows its own UI, there is none to add
    }
    virtual HRESULT HideUI() { return S_OK; }
    virtual HRESULT UpdateUI() { return S_OK; }
    virtual HRESULT EnableModeless(BOOL /*enable*/) { return S_OK; }
    virtual HRESULT OnDocWindowActivate(BOOL /*activate*/) { return S_OK; }
    virtual HRESULT OnFrameWindowActivate(BOOL /*activate*/) { return S_OK; }
    virtual HRESULT ResizeBorder(LPCRECT /*border*/, IOleInPlaceUIWindow* /*uiWindow*/,
                                 BOOL /*frameWindow*/) {
        return S_OK;
    }
    virtual HRESULT TranslateAccelerator(LPMSG /*msg*/, const GUID* /*cmdGroup*/, DWORD /*cmdId*/) {
        return S_FALSE;  // not consumed: the browser handles the key itself
    }
    virtual HRESULT GetOptionKeyPath(LPOLESTR* /*key*/, DWORD /*reserved*/) { return S_OK; }
    virtual HRESULT GetDropTarget(IDropTarget* /*dropTarget*/, IDropTarget** /*replacement*/) {
        return E_NOTIMPL;
    }
    virtual HRESULT GetExternal(IDispatch** /*external*/) { return E_NOTIMPL; }
    virtual HRESULT TranslateUrl(DWORD /*translate*/, LPWSTR /*url*/, LPWSTR* /*translated*/) {
        return S_OK;
    }
    virtual HRESULT FilterDataObject(IDataObject* /*object*/, IDataObject** /*replacement*/) {
        return S_OK;
    }

    // The browser's download manager service: S_OK means the download was
    // taken care of, so the browser shows no download dialog.
    virtual HRESULT Download(IMoniker* /*moniker*/, IBindCtx* /*bindCtx*/, DWORD /*bindVerb*/,
                             LONG /*bindFlags*/, BINDINFO* /*bindInfo*/, LPCOLESTR /*headers*/,
                             LPCOLESTR /*redirect*/, UINT /*codePage*/) {
        return S_OK;
    }
};
