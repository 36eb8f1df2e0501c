// The toolkit's message loop, and what it does with a message before
// dispatching it: a key press or release, a wheel turn, a side-button click
// or an application command first goes to the input preview of the window
// it is meant for, or of a window it lies inside
// (a browser's windows inside a game window); then key messages go to the
// registered accelerator translators (hosted controls such as a browser),
// then to the pre-message filters of their window and of every toolkit
// window above it (parents and owners); other messages go to the filters of
// their own window only.
#pragma once

#include <windows.h>

#include "toolkit/win32/ui_interfaces.h"

// A toolkit window as the loop sees it: its handle, and its pre-message
// filters. Paint managers register themselves for their lifetime.
class IMessageLoopWindow {
public:
    virtual HWND GetLoopWindow() const = 0;
    // Runs the window's pre-message filters; true when one consumed the message.
    virtual bool PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

protected:
    ~IMessageLoopWindow() = default;
};

// A window that sees the key presses and releases (WM_KEYDOWN, WM_KEYUP,
// WM_SYSKEYDOWN), wheel turns (WM_MOUSEWHEEL), presses and releases of the
// mouse's side buttons (WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK) and
// posted application commands (WM_APPCOMMAND) meant for it or for any
// window inside it before anything else does, the hosted controls among
// them: the shortcuts it takes never reach a page. It also sees the
// application commands sent to a window inside it that has had the focus,
// the system's command for a key such as Browser Back among them.
class IInputPreview {
public:
    virtual HWND GetPreviewWindow() const = 0;
    // True when it took the message, which then goes no further.
    virtual bool PreviewInput(const MSG& msg) = 0;

protected:
    ~IInputPreview() = default;
};

// What the loop knows is kept in the process record (ui_process.h); the
// UI runs on one thread.
namespace UIMessageLoop {

// Runs until WM_QUIT has been retrieved.
void Run();
// The loop's handling before dispatch; true when the message was consumed.
bool Translate(MSG* msg);

void AddTranslateAccelerator(ITranslateAccelerator* translator);
void RemoveTranslateAccelerator(ITranslateAccelerator* translator);

// A preview is removed before its window object goes.
void AddInputPreview(IInputPreview* preview);
void RemoveInputPreview(IInputPreview* preview);

void AddWindow(IMessageLoopWindow* window);
void RemoveWindow(IMessageLoopWindow* window);

}  // namespace UIMessageLoop
