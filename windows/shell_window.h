// What the shell's three windows share: their window class, their titles
// and creation styles, the skin package they are built from, and how a
// window object ends.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"
#include "toolkit/win32/window_impl_base.h"

// The window class of all three windows.
constexpr const wchar_t* kShellWindowClass = L"qelvo";

// Titles given at creation. The login window's is fixed, whatever client
// title the settings carry.
constexpr const wchar_t* kLoginWindowTitle = L"Vantrel";
constexpr const wchar_t* kLoginFrameTitle = L"PiskWindow";
constexpr const wchar_t* kGameWindowTitle = L"qelvo";

// Creation styles. The login window and its frame start from the same value
// (WS_POPUPWINDOW | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN |
// WS_CLIPSIBLINGS) for reasons of their own; each has its name.
constexpr DWORD kLoginWindowStyle = 0x96C80000;
constexpr DWORD kLoginFrameStyle = 0x96C80000;
constexpr DWORD kGameWindowStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;

// The text the game window's title label shows once a page has a title.
constexpr const wchar_t* kClientTitle = L"Vantrel";

// Every shell window object is created with new and deletes itself once its
// native window has received its last message.
inline void DeleteWindowObject(WindowImplBase* window, HWND hWnd) {
    window->WindowImplBase::OnFinalMessage(hWnd);
    delete window;
}
