/*
 * Test helpers for the shell's windows. PumpUntil and PumpFor drive this thread's message queue
 * and are what every other helper waits with. GameWindow builds a maximised play frame and waits
 * until it has made its browser; ManagerOf, Control and Click reach a skinned window's controls
 * through its paint manager. BoxAnswerer runs a second thread that answers this process's dialog
 * boxes while the test thread sits in their modal loops. DestroyLeftoverWindows tears down
 * whatever windows the thread still owns.
 */
#include "tests/windows/shell_fixture.h"

#include <shellapi.h>

#include <vector>

#include "toolkit/core/control.h"
#include "windows/play_frame.h"

namespace doctest {
// The -1 length makes the byte count include the terminator. A failed conversion gives 0, leaving
// a one-byte string that prints as L"".
String StringMaker<std::wstring>::convert(const std::wstring& text) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes > 0 ? static_cast<size_t>(bytes) : 1, '\0');
    if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    return String("L\"") + utf8.c_str() + "\"";
}
}  // namespace doctest

namespace {

// Reaches the paint manager every skinned window keeps for its controls.
struct ManagerAccess : WindowImplBase {
    // Naming m_pm from a class derived from WindowImplBase gives a member pointer that applies to
    // any WindowImplBase object, not only ManagerAccess ones.
    static CPaintManagerUI& Of(WindowImplBase& window) { return window.*(&ManagerAccess::m_pm); }
};

constexpr DWORD kGameWindowStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr DWORD kBrowserWaitMs = 5000;
constexpr DWORD kBoxPollMs = 50;

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

// EnumThreadWindows lists only this thread's non-child windows. The second pass destroys those the
// first left alive, and the pump lets the destroy messages run.
void DestroyLeftoverWindows() {
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    // Owners first: destroying one takes its owned windows with it.
    for (HWND window : windows) {
        if (::IsWindow(window) && ::GetWindow(window, GW_OWNER) == nullptr) ::DestroyWindow(window);
    }
    for (HWND window : windows) {
        if (::IsWindow(window)) ::DestroyWindow(window);
    }
    PumpFor(100);
}

// The condition is tested before each round, and once more at timeout, so a late success still
// counts. The unsigned tick subtraction stays correct across the counter's wrap.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start >= timeoutMs) return done();
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A posted WM_QUIT is dropped so it cannot end any loop here.
            if (msg.message == WM_QUIT) continue;
            // Messages the paint manager's TranslateMessage claims are not dispatched again.
            if (CPaintManagerUI::TranslateMessage(&msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// The condition never holds, so this always runs the full time.
void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

CPaintManagerUI& ManagerOf(WindowImplBase& window) {
    return ManagerAccess::Of(window);
}

CControlUI* Control(WindowImplBase& window, const wchar_t* name) {
    return ManagerOf(window).FindControl(name);
}

// The control gets the "click" notification directly, with no mouse events. The result is false
// only when no control has that name.
bool Click(WindowImplBase& window, const wchar_t* name) {
    CControlUI* control = Control(window, name);
    if (control == nullptr) return false;
    ManagerOf(window).SendNotify(control, L"click");
    return true;
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

RECT WindowRect(HWND window) {
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    return rc;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// NIM_MODIFY with no flags changes nothing and fails when no icon with this owner and identifier 0
// is registered, which makes it a probe.
bool TrayIconRegistered(HWND owner) {
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    nid.hWnd = owner;
    nid.uID = 0;
    return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

// Counting before creation makes sure only a browser made by this window ends the wait, which
// lasts at most 5000 ms.
GameWindow::GameWindow(const wchar_t* address) {
    const size_t browsersBefore = Fakes().CreatedCount();
    m_frame = new CMircroClientPlayFrame();
    m_frame->SetGameUrl(address);
    m_window = m_frame->Create(nullptr, L"qelvo", kGameWindowStyle, 0, 0, 0, 0, 0, nullptr);
    REQUIRE(m_window != nullptr);
    m_frame->CenterWindow();
    ::SendMessageW(m_window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // The browser is created at the window's first layout pass.
    REQUIRE(PumpUntil([&] { return Fakes().CreatedCount() > browsersBefore; }, kBrowserWaitMs));
    m_browser = Fakes().Last();
    PumpFor(100);
}

// The test may already have destroyed the window. The pump flushes what the destruction posted.
GameWindow::~GameWindow() {
    if (::IsWindow(m_window)) ::DestroyWindow(m_window);
    PumpFor(50);
}

BoxAnswerer::BoxAnswerer(int button) : m_button(button) {
    m_thread = ::CreateThread(nullptr, 0, &BoxAnswerer::Run, this, 0, nullptr);
}

// The thread sees the flag within one 50 ms poll and returns, so the wait ends and the object's
// fields are no longer used.
BoxAnswerer::~BoxAnswerer() {
    ::InterlockedExchange(&m_stop, 1);
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
}

std::wstring BoxAnswerer::LastText() const {
    return m_lastText;
}

// Each visible dialog of this process is answered once, remembered by handle. Its control 0xFFFF's
// text, up to 255 characters, is kept and the count goes up. The button press is posted rather
// than sent, so this thread never waits on the box's thread.
DWORD WINAPI BoxAnswerer::Run(void* self) {
    auto* answerer = static_cast<BoxAnswerer*>(self);
    std::vector<HWND> answered;
    while (::InterlockedCompareExchange(&answerer->m_stop, 0, 0) == 0) {
        HWND box = nullptr;
        while ((box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(box, &process);
            if (process != ::GetCurrentProcessId() || !::IsWindowVisible(box)) continue;
            bool seen = false;
            for (HWND old : answered) seen = seen || old == box;
            if (seen) continue;
            answered.push_back(box);
            ::GetDlgItemTextW(box, 0xFFFF, answerer->m_lastText, 255);
            ::InterlockedIncrement(&answerer->m_count);
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answerer->m_button, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(box, answerer->m_button)));
        }
        ::Sleep(kBoxPollMs);
    }
    return 0;
}
