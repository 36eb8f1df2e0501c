// CWindowWnd: a native window owned by a C++ object. The object is attached
// to its window at WM_NCCREATE and receives every message through the virtual
// HandleMessage; OnFinalMessage runs after the window is gone, and never
// while a handler of the window is still running: a window destroyed inside
// one of its own handlers (in the modal loop of a message box it opened, for
// instance) gets OnFinalMessage when its outermost handler returns, so an
// object that deletes itself there is never used after its deletion.
#pragma once

#include <windows.h>

class CWindowWnd {
public:
    CWindowWnd() = default;
    virtual ~CWindowWnd() = default;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Registers the window class (CS_DBLCLKS plus GetClassStyle) on first use
    // and creates the window. Returns null when either fails, and when the
    // window is destroyed during its own creation: the object may then have
    // been deleted by OnFinalMessage and must not be used.
    HWND Create(HWND parent, LPCWSTR name, DWORD style, DWORD exStyle,
                int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT,
                HMENU menu = nullptr);

    // SW_HIDE when !show; otherwise SW_SHOWNORMAL, or SW_SHOWNOACTIVATE without focus.
    void ShowWindow(bool show = true, bool focus = true);
    // Centres over the owner (or parent) window, else over the work area of the window's monitor.
    void CenterWindow();
    // Resizes the window so that its client area is cx by cy.
    void ResizeClient(int cx = -1, int cy = -1);
    // Large and small icons from the icon resource `id` of the toolkit's module.
    void SetIcon(UINT id);
    // Posts WM_CLOSE with `code` as wParam, if the window exists.
    void Close(UINT code = IDOK);
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual LPCWSTR GetWndClassName() const = 0;
    virtual LPCWSTR GetSuperClassName() const { return nullptr; }
    virtual UINT GetClassStyle() const { return 0; }
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd);

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;

private:
    bool RegisterWindowClass();

    // How many of this window's handlers are running, nested in one another.
    int m_handlerDepth = 0;
    // The window is gone while a handler still ran: OnFinalMessage waits
    // for the outermost handler to return.
    bool m_finalPending = false;
};
