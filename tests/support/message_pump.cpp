/*
 * Runs this thread's message loop while a test waits. PumpUntil checks its condition, drains
 * queued messages through the filter set by SetMessageFilter, then sleeps until new input arrives
 * or 10 ms pass.
 */
#include "tests/support/message_pump.h"

namespace testsupport {

namespace {

MessageFilter g_filter = nullptr;

void DispatchWaiting() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        if (g_filter != nullptr && g_filter(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace

void SetMessageFilter(MessageFilter filter) { g_filter = filter; }

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        // Unsigned subtraction stays correct across a tick-count wrap. The last done() call lets a
        // condition met at the deadline still count.
        if (::GetTickCount() - start >= timeoutMs) return done();
        DispatchWaiting();
        // Back at once when a message arrives, otherwise after 10 ms.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

}  // namespace testsupport
