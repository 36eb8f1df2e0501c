// A small driver for system tests: starts a real program under test, finds
// its windows and message boxes, reads their texts, presses their buttons and
// collects exit codes. Every wait is bounded.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/standin_client.h"

namespace systest {

constexpr DWORD kDefaultTimeoutMs = 20000;

// A started program. The destructor ends it if it is still running, so a
// failing test never leaves a shell behind for the next one.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& other) noexcept;

    // Starts `exe` with an optional command line tail and show command
    // (STARTF_USESHOWWINDOW when showCommand >= 0). False when it cannot start.
    bool Start(const std::wstring& exe, const std::wstring& arguments = L"", int showCommand = -1);
    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }
    bool IsRunning() const;
    // Waits for the exit; returns the exit code, or STILL_ACTIVE on time-out.
    DWORD WaitExit(DWORD timeoutMs = kDefaultTimeoutMs) const;
    void Kill();

private:
    PROCESS_INFORMATION m_info = {};
};

// Top-level windows of a process, optionally filtered by class and title
// (an empty filter matches anything).
std::vector<HWND> FindWindows(DWORD processId, const std::wstring& className = L"", const std::wstring& title = L"");
// Waits until a top-level window of the process with that class and title exists.
HWND WaitWindow(DWORD processId, const std::wstring& className, const std::wstring& title,
                DWORD timeoutMs = kDefaultTimeoutMs);
// Waits until the process shows a message box (dialog class "#32770") and returns it.
HWND WaitMessageBox(DWORD processId, DWORD timeoutMs = kDefaultTimeoutMs);
// Waits until a window has been painted: no part of it is waiting for a
// paint, and its thread has finished the paint handler. A program's first
// paint can come late, for instance while a browser control is being made.
bool WaitPainted(HWND window, DWORD timeoutMs = kDefaultTimeoutMs);
// Waits until a window no longer exists.
bool WaitGone(HWND window, DWORD timeoutMs = kDefaultTimeoutMs);

std::wstring WindowText(HWND window);
std::wstring WindowClass(HWND window);
// The message text of a message box (its static text control).
std::wstring MessageBoxText(HWND box);
// Clicks the button with that identifier (IDOK, IDYES, ...) in a dialog.
bool PressDialogButton(HWND box, int buttonId);
// The client rectangle of a window in screen coordinates.
RECT ClientRectOnScreen(HWND window);

// Lets time pass while this thread keeps pumping its own messages.
void Pause(DWORD ms);

// `key` pressed and released as a keyboard sends it to the window with the
// focus (SendInput), with `held` pressed before it and released after it in
// the opposite order; false when the system took not all of it.
bool PressKeys(WORD key, const std::vector<WORD>& held = {});

// A click into the page's window near its top-left corner, posted as the
// mouse does, then a pause: the page takes the focus, as a page does.
void ClickInto(HWND page);

// Moves the mouse pointer to a point of the screen, as a player's hand
// would: the window under it gets its mouse moves from the system. False
// when the pointer did not get there.
bool MovePointer(POINT screen);

// Pixels of a rectangle, row by row from the top, each 0x00RRGGBB.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;
    bool operator==(const Pixels& other) const {
        return width == other.width && height == other.height && data == other.data;
    }
    bool operator!=(const Pixels& other) const { return !(*this == other); }
    // How many pixels differ from `colour`.
    size_t CountOtherThan(uint32_t colour) const;
};
// What `window` shows in `area` (its client coordinates), read from the
// window's own device context; empty when it cannot be read.
Pixels CaptureClientArea(HWND window, const RECT& area);

// The scripted stand-in browser (tests/standin) in a shell started in the
// stand-in prefix.
//
// Waits until the window `host` shows a stand-in browser (it is created at
// the window's first paint) and returns it, or null on time-out.
HWND WaitStandIn(HWND host, DWORD timeoutMs = kDefaultTimeoutMs);
// Waits for the shell's login page frame and its stand-in browser, makes the
// page navigate to `address` and returns the game window the shell opens for
// it, or null. `cancelled` says whether the shell cancelled the navigation.
HWND HandOffThroughPage(const Process& process, const std::wstring& address, bool* cancelled = nullptr);

}  // namespace systest
