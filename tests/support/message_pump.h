// Dispatching this thread's messages while a test waits for something, so
// that its own windows (and a browser or message box they run) go on working.
//
// A program whose windows are the toolkit's sets the toolkit's filter once,
// in its test environment, so that every wait pumps as the toolkit's message
// loop does: key messages pass the paint managers' filters first.
#pragma once

#include <windows.h>

#include <functional>

namespace testsupport {

// Sees each message before it is dispatched; true when it took the message.
using MessageFilter = bool (*)(MSG* msg);
// The filter of every pump of this program; null (the default) for none.
void SetMessageFilter(MessageFilter filter);

// Dispatches the thread's messages until `done` holds or `timeoutMs` has
// passed; returns done(). WM_QUIT is dropped: no wait ends a message loop.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Dispatches the thread's messages for `ms` milliseconds.
void PumpFor(DWORD ms);

}  // namespace testsupport
