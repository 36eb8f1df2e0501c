// The toolkit's message loop, and what it does with a message before
// dispatching it: key messages go to the registered accelerator translators
// (hosted controls such as a browser), then to the pre-message filters of
// their window and of every toolkit window above it (parents and owners);
// other messages go to the filters of their own window only.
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

namespace UIMessageLoop {

// Runs until WM_QUIT has been retrieved.
void Run();
// The loop's handling before dispatch; true when the message was consumed.
bool Translate(MSG* msg);

void AddTranslateAccelerator(ITranslateAccelerator* translator);
void RemoveTranslateAccelerator(ITranslateAccelerator* translator);

void AddWindow(IMessageLoopWindow* window);
void RemoveWindow(IMessageLoopWindow* window);

}  // namespace UIMessageLoop
