// Drives the popup menu a window of this process opens, as a player does,
// from a second thread (MenuDriver), and records the menu commands a window
// takes (CommandRecorder). Shared by the in-process tests of the
// notification-area menu.
#pragma once

#include <doctest/doctest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// What one opening of the popup menu showed.
struct ShownMenu {
    bool seen = false;
    RECT rect = {};
    HMENU menu = nullptr;
    std::vector<std::pair<UINT, std::wstring>> items;  // identifier and text, in order
    std::vector<UINT> states;                          // GetMenuState of each item, in order
    bool forced = false;                               // it did not close when asked and had to be cancelled
};

// While it lives, a second thread waits for a popup menu window of this
// process (class "#32768"), records where it lies and what it holds, and
// then closes it with Escape or chooses an item with the arrow keys and
// Return, as a player does. The menu runs a modal loop on the UI thread,
// so it is watched and driven from here.
class MenuDriver {
public:
    // `choose`: the identifier of the item to choose, or 0 to close with Escape.
    explicit MenuDriver(UINT choose) : m_choose(choose) {
        m_thread = ::CreateThread(nullptr, 0, &MenuDriver::Run, this, 0, nullptr);
        REQUIRE(m_thread != nullptr);
    }
    ~MenuDriver() { Join(); }
    MenuDriver(const MenuDriver&) = delete;
    MenuDriver& operator=(const MenuDriver&) = delete;

    // Waits for the thread, then tells what it saw.
    const ShownMenu& Result() {
        Join();
        return m_shown;
    }

private:
    static constexpr DWORD kAppearWaitMs = 3000;
    static constexpr DWORD kCloseWaitMs = 2000;
    static constexpr DWORD kPollMs = 20;

    void Join() {
        if (m_thread == nullptr) return;
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }

    static HWND FindMenuWindow() {
        HWND window = nullptr;
        while ((window = ::FindWindowExW(nullptr, window, L"#32768", nullptr)) != nullptr) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window)) return window;
        }
        return nullptr;
    }

    static bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
        const DWORD start = ::GetTickCount();
        while (!done()) {
            if (::GetTickCount() - start >= timeoutMs) return false;
            ::Sleep(kPollMs);
        }
        return true;
    }

    static DWORD WINAPI Run(void* self) {
        static_cast<MenuDriver*>(self)->Drive();
        return 0;
    }

    void Drive() {
        HWND window = nullptr;
        if (!WaitFor([&] { return (window = FindMenuWindow()) != nullptr; }, kAppearWaitMs)) return;
        m_shown.seen = true;
        ::GetWindowRect(window, &m_shown.rect);
        m_shown.menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
        const int count = ::GetMenuItemCount(m_shown.menu);
        for (int i = 0; i < count; ++i) {
            wchar_t text[64] = {};
            ::GetMenuStringW(m_shown.menu, i, text, 64, MF_BYPOSITION);
            m_shown.items.emplace_back(::GetMenuItemID(m_shown.menu, i), text);
            m_shown.states.push_back(::GetMenuState(m_shown.menu, i, MF_BYPOSITION));
        }
        // The arrow keys step over separators. An entry that is not there
        // is not chosen: the menu is closed instead of stepping on to the
        // last entry (the exit).
        int steps = 0;
        bool found = false;
        for (int i = 0; i < count && m_choose != 0 && !found; ++i) {
            if ((m_shown.states[i] & MF_SEPARATOR) == 0) ++steps;
            found = m_shown.items[i].first == m_choose;
        }
        if (m_choose == 0 || !found) {
            ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        } else {
            for (int i = 0; i < steps; ++i) ::PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        }
        const auto closed = [window] { return !::IsWindow(window) || !::IsWindowVisible(window); };
        if (WaitFor(closed, kCloseWaitMs)) return;
        // Not closed as asked: cancel it, so that a failing run still ends.
        m_shown.forced = true;
        ::PostMessageW(window, WM_CANCELMODE, 0, 0);
        ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    }

    UINT m_choose;
    ShownMenu m_shown;
    HANDLE m_thread = nullptr;
};

// While it lives, records the identifiers of the WM_COMMAND messages this
// thread's message loop takes for one window.
class CommandRecorder {
public:
    explicit CommandRecorder(HWND window) : m_window(window) {
        s_current = this;
        m_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &CommandRecorder::Hook, nullptr, ::GetCurrentThreadId());
        REQUIRE(m_hook != nullptr);
    }
    ~CommandRecorder() {
        ::UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    CommandRecorder(const CommandRecorder&) = delete;
    CommandRecorder& operator=(const CommandRecorder&) = delete;

    std::vector<UINT> TakeCommands() { return std::exchange(m_commands, {}); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && s_current != nullptr && msg->hwnd == s_current->m_window &&
            msg->message == WM_COMMAND) {
            s_current->m_commands.push_back(LOWORD(msg->wParam));
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static CommandRecorder* s_current;
    HWND m_window;
    HHOOK m_hook = nullptr;
    std::vector<UINT> m_commands;
};

inline CommandRecorder* CommandRecorder::s_current = nullptr;
