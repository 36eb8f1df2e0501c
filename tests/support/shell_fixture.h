// Fixtures of the in-process tests of the shell's windows (tests/windows and
// the soak test): the run's environment (shell_environment.cpp), access to a
// window's controls, a game window made as the hand-off makes it, and a
// watcher that answers (and counts) message boxes so that a wrong question
// cannot hang a run. The tests wait with the shared message pump, which the
// environment points at the toolkit's key filters, as its message loop does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "tests/support/doctest_strings.h"
#include "tests/support/fake_browser.h"
#include "tests/support/message_pump.h"
#include "toolkit/win32/paint_manager.h"
#include "toolkit/win32/window_impl_base.h"

class CControlUI;
class CMircroClientPlayFrame;
class CMircroClientWebFrame;

using testsupport::PumpFor;
using testsupport::PumpUntil;

// The stand-in browser class of this run (see shell_environment.cpp).
FakeBrowserClass& Fakes();
// Destroys the windows a run leaves behind, before OLE goes.
void DestroyLeftoverWindows();


// The paint manager of a skinned window.
CPaintManagerUI& ManagerOf(WindowImplBase& window);
CControlUI* Control(WindowImplBase& window, const wchar_t* name);
// Sends the "click" notification of the named control, as a mouse click does.
// False when the window has no such control.
bool Click(WindowImplBase& window, const wchar_t* name);

// Reports a navigation to the login page frame as its browser control does;
// returns the cancel flag the frame left.
VARIANT_BOOL ReportNavigation(CMircroClientWebFrame& frame, const wchar_t* address);

// The work area of the monitor the window is on, and the window's rectangle.
RECT WorkAreaOf(HWND window);
RECT WindowRect(HWND window);
bool SameRect(const RECT& a, const RECT& b);

// True while the shell has the notification-area icon (window, 0) registered.
bool TrayIconRegistered(HWND owner);
// The tips the notification area shows, read from the tooltip windows of
// other processes (Wine's system tray keeps one tool per icon).
std::vector<std::wstring> ShellTrayTips();
// Waits until ShellTrayTips holds (or, with present false, no longer holds) `tip`.
bool WaitShellTrayTip(const std::wstring& tip, bool present);

// A game window made as the hand-off makes it: constructed, given its
// address, created with no parent as "qelvo", centred and maximised; its
// stand-in browser exists when construction returns.
class GameWindow {
public:
    explicit GameWindow(const wchar_t* address);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    CMircroClientPlayFrame& Frame() { return *m_frame; }
    HWND Handle() const { return m_window; }
    FakeBrowser* Browser() const { return m_browser; }

private:
    CMircroClientPlayFrame* m_frame = nullptr;   // deletes itself with its window
    HWND m_window = nullptr;
    FakeBrowser* m_browser = nullptr;
};

// The window a stand-in browser shows its page in (the test fails where
// there is none).
HWND PageWindow(FakeBrowser* browser);
inline HWND PageWindow(GameWindow& game) { return PageWindow(game.Browser()); }

// Sets the settings keyword for one test and puts the shipped one back.
class KeywordOverride {
public:
    explicit KeywordOverride(const wchar_t* keyword);
    ~KeywordOverride();
    KeywordOverride(const KeywordOverride&) = delete;
    KeywordOverride& operator=(const KeywordOverride&) = delete;

private:
    CUIString m_saved;
};

// A login page frame of its own, not owned by a login window: each one can
// hand off once. Destroying it takes its game window with it.
class StandaloneFrame {
public:
    StandaloneFrame();
    ~StandaloneFrame();
    StandaloneFrame(const StandaloneFrame&) = delete;
    StandaloneFrame& operator=(const StandaloneFrame&) = delete;

    CMircroClientWebFrame& Frame() { return *m_frame; }
    HWND Handle() const { return m_window; }
    VARIANT_BOOL Navigate(const wchar_t* address) { return ReportNavigation(*m_frame, address); }
    // Places the frame at (x, y) in the given size and waits until it has
    // painted and made its browser; returns that browser.
    FakeBrowser* ShowAt(int x, int y, int width, int height);

private:
    CMircroClientWebFrame* m_frame = nullptr;   // deletes itself with its window
    HWND m_window = nullptr;
};

// While it lives, a second thread answers every message box of this process
// with the given button and counts the boxes it saw.
class BoxAnswerer {
public:
    explicit BoxAnswerer(int button);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    LONG Count() const { return m_count; }
    // The text of the last box seen.
    std::wstring LastText() const;

private:
    static DWORD WINAPI Run(void* self);
    int m_button;
    volatile LONG m_count = 0;
    volatile LONG m_stop = 0;
    wchar_t m_lastText[256] = {};
    HANDLE m_thread = nullptr;
};

// While it lives, what the shell's windows would open outside the shell (a
// browser, a file manager) is recorded instead, as "verb target" per call.
class RecordedShellOpen {
public:
    RecordedShellOpen();
    ~RecordedShellOpen();
    RecordedShellOpen(const RecordedShellOpen&) = delete;
    RecordedShellOpen& operator=(const RecordedShellOpen&) = delete;

    std::vector<std::wstring>& Opened();
};
