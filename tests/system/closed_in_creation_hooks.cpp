// Start-up hooks of a shell build whose login window is closed while it is
// being created: when the login page frame has run its WM_CREATE (inside the
// login window's own WM_CREATE), a WM_CLOSE reaches the login window from
// outside and is handled in a nested loop, as it would be in a message box
// the frame opened. Start-up must then show nothing, run no loop, release
// what it holds and return 0; the checks run as the process exits and turn a
// failed one into the exit code (closed_in_creation.h).
#include <windows.h>
#include <ole2.h>

#include <cstdlib>
#include <string>

#include "app/startup_hooks.h"
#include "config/client_config.h"
#include "tests/system/closed_in_creation.h"
#include "toolkit/win32/scoped_win.h"
#include "windows/shell_window.h"

namespace {

constexpr DWORD kNestedLoopMs = 5000;

ScopedHook g_watch;
bool g_closedInCreation = false;
bool g_shown = false;
std::wstring g_mutexName;

bool IsShellWindow(HWND window, const wchar_t* title) {
    wchar_t name[64] = {};
    wchar_t text[64] = {};
    ::GetClassNameW(window, name, 64);
    ::GetWindowTextW(window, text, 64);
    return ::lstrcmpW(name, kShellWindowClass) == 0 && ::lstrcmpW(text, title) == 0;
}

// Dispatches this thread's messages until `window` is gone. A quit message
// is left for whoever runs the next loop.
void RunNestedLoopUntilGone(HWND window) {
    const DWORD start = ::GetTickCount();
    while (::IsWindow(window) && ::GetTickCount() - start < kNestedLoopMs) {
        MSG msg = {};
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK AfterSentMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_CREATE && IsShellWindow(sent->hwnd, kLoginFrameTitle)) {
        HWND login = ::GetWindow(sent->hwnd, GW_OWNER);
        if (login != nullptr && IsShellWindow(login, kLoginWindowTitle)) {
            g_mutexName = GetClientConfig()->GetClientName().GetData();
            ::PostMessageW(login, WM_CLOSE, 1, 0);
            RunNestedLoopUntilGone(login);
            g_closedInCreation = !::IsWindow(login);
            g_watch.Reset();
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK FindShellWindow(HWND window, LPARAM found) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (::lstrcmpW(name, kShellWindowClass) != 0) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

bool ShellWindowLeft() {
    bool found = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindShellWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Only a loop that has not run leaves the login window's quit message.
bool QuitPending() {
    MSG msg = {};
    return ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

bool ComInitialised() {
    const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(result)) ::CoUninitialize();
    return result != S_OK;
}

bool MutexExists() {
    const ScopedKernelHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, g_mutexName.c_str()));
    return static_cast<bool>(mutex);
}

void CheckAfterWinMain() {
    ClosedInCreationFault fault;
    if (!g_closedInCreation) {
        fault = ClosedInCreationFault::NotClosed;
    } else if (g_shown) {
        fault = ClosedInCreationFault::Shown;
    } else if (!QuitPending()) {
        fault = ClosedInCreationFault::LoopRan;
    } else if (ComInitialised()) {
        fault = ClosedInCreationFault::ComHeld;
    } else if (MutexExists()) {
        fault = ClosedInCreationFault::MutexHeld;
    } else if (ShellWindowLeft()) {
        fault = ClosedInCreationFault::WindowLeft;
    } else {
        return;   // the exit code stays WinMain's
    }
    std::_Exit(static_cast<int>(fault));
}

}  // namespace

namespace StartupHooks {

void OnEntry() {
    g_watch.Reset(::SetWindowsHookExW(WH_CALLWNDPROCRET, &AfterSentMessage, nullptr, ::GetCurrentThreadId()));
    std::atexit(&CheckAfterWinMain);
}

void OnFirstShow(HWND) { g_shown = true; }

}  // namespace StartupHooks
