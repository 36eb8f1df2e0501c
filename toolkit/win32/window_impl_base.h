// WindowImplBase: the base of every skinned window. It builds the window's
// controls from its layout in the skin package when the window is created,
// gives the window no system frame, answers hit-tests from the layout's
// sizing zones and caption area, rounds the window's corners, turns button
// clicks into OnClick calls and Return/Escape into ResponseDefaultKeyEvent.
//
// A window class overrides the hooks below. The message hooks get the
// message, its parameters and a "handled" flag that is set on entry; a hook
// that clears it passes the message on to HandleCustomMessage, then to the
// paint manager, then to the default window procedure.
#pragma once

#include <windows.h>

#include <optional>

#include "toolkit/core/ui_string.h"
#include "toolkit/win32/paint_manager.h"
#include "toolkit/win32/ui_interfaces.h"
#include "toolkit/win32/window_wnd.h"

// Where a window's skin comes from. Only UILIB_ZIPRESOURCE loads a package:
// with the others the layout is read from the process-wide archive if some
// earlier window opened one.
enum UILIB_RESOURCETYPE {
    UILIB_FILE = 1,
    UILIB_ZIP,
    UILIB_RESOURCE,
    UILIB_ZIPRESOURCE,   // a ZIP package kept in the program's resources
};

class WindowImplBase : public CWindowWnd, public INotifyUI, public IMessageFilterUI {
public:
    // The skin package resource id, of type "ZIPRES".
    static constexpr UINT kDefaultSkinPackageId = 101;

    WindowImplBase() = default;

    // The hooks, in slot order.
    LPCWSTR GetWndClassName() const override = 0;
    LPCWSTR GetSuperClassName() const override { return nullptr; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    ~WindowImplBase() override = default;
    // Runs at the end of creation once the controls exist; not when the
    // window was created without a skin package.
    virtual void InitWindow() {}
    // A "click" notification: "closebtn" closes the window with code 1;
    // "minbtn", "maxbtn" and "restorebtn" send the matching system command.
    virtual void OnClick(TNotifyUI& msg);
    // The skin folder (".\\" for the package root) and the layout's entry name.
    virtual CUIString GetLayoutFolder() = 0;
    virtual CUIString GetLayoutFile() = 0;
    // Return and Escape key-downs seen by the message loop. The default
    // closes the window (code 1) on Escape.
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);
    virtual UILIB_RESOURCETYPE GetResourceType() const { return UILIB_ZIPRESOURCE; }
    virtual CUIString GetZIPFileName() const { return CUIString(); }
    virtual UINT GetResourceID() const { return kDefaultSkinPackageId; }

    // Starts decoding the background images of the window's layout on a
    // worker thread before the window is created, so that the system's work
    // of creating it overlaps the decoding (see
    // CPaintManagerUI::PrefetchLayoutImages). Nothing happens without a skin
    // package.
    void PrefetchLayoutImages();

    // The display scale the window is laid out and drawn at, handed to its
    // paint manager when the window is created: the one set here, else the
    // process's (CPaintManagerUI::GetProcessScale) at that moment. Set it
    // before PrefetchLayoutImages and Create.
    void SetScale(const UIScale& scale);
    UIScale GetScale() const;

    virtual LRESULT OnClose(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcActivate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcCalcSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnGetMinMaxInfo(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnMouseWheel(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnMouseHover(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnChar(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnKillFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSetFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnMouseMove(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnErasebkgnd(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Messages no hook above handled; the default passes them on.
    virtual LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // The window style after creation: the current style without WS_CAPTION,
    // with WS_CLIPSIBLINGS and WS_CLIPCHILDREN.
    virtual LONG GetStyle();

    // INotifyUI: routes "click" to OnClick.
    void Notify(TNotifyUI& msg) override;
    // IMessageFilterUI: Return and Escape key-downs go to
    // ResponseDefaultKeyEvent and are not consumed.
    LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

protected:
    CPaintManagerUI m_pm;

private:
    std::optional<UIScale> m_scale;   // the scale set, if any

    // Hook dispatch for the messages that have one; false when none has.
    bool DispatchHook(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled, LRESULT& result);
    void SetResourcePathForWindow();
    // Loads the package if needed; false when the window goes on without a skin.
    bool PrepareSkin();
    // Builds the layout into the paint manager; false when it cannot be built.
    bool BuildLayout();
    void ApplyRoundCorner();
};
