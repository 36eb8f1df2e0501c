// Window creations whose outcome concerns the whole process: the layout size
// limit that ends the process with the toolkit's message box, and the missing
// skin package, which is looked for again by the next window. Each runs in a
// child copy of this program.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "tests/win32/child_modes.h"
#include "tests/win32/test_window.h"

namespace {

constexpr const char* kModeBigOver = "--child-big-over";
constexpr const char* kModeMissingPackage = "--child-missing-package";
constexpr UINT kMissingResourceId = 999;

// Exit codes of the missing-package child.
constexpr int kChildOk = 0;
constexpr int kChildBuiltWithoutPackage = 10;
constexpr int kChildInitWithoutPackage = 11;
constexpr int kChildNoWindow = 12;
constexpr int kChildNotRetried = 13;
constexpr int kChildReturned = 99;

int RunMissingPackage() {
    // No window has loaded a package yet in this process.
    TestWindow without(L"buttons.xml", kMissingResourceId);
    if (without.CreateShown() == nullptr) return kChildNoWindow;
    if (without.Manager().GetRoot() != nullptr) return kChildBuiltWithoutPackage;
    if (without.initCount != 0) return kChildInitWithoutPackage;
    // Nothing was kept, so the next window looks for its package again.
    TestWindow with(L"buttons.xml");
    if (with.CreateShown() == nullptr) return kChildNoWindow;
    if (with.Find(L"testbtn") == nullptr || with.initCount != 1) return kChildNotRetried;
    return kChildOk;
}

struct Child {
    PROCESS_INFORMATION info = {};
    ~Child() {
        if (info.hProcess != nullptr) {
            ::TerminateProcess(info.hProcess, 1);
            ::CloseHandle(info.hProcess);
            ::CloseHandle(info.hThread);
        }
    }
};

bool StartChild(const char* mode, Child& child) {
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(program) + L"\" ";
    for (const char* c = mode; *c != '\0'; ++c) command += static_cast<wchar_t>(*c);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    return ::CreateProcessW(program, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &child.info) != FALSE;
}

struct BoxSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindDialogOfProcess(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<BoxSearch*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, 16);
    if (owner == search->processId && std::wcscmp(className, L"#32770") == 0 && ::IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForMessageBox(DWORD processId, HANDLE process) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        BoxSearch search = {processId, nullptr};
        ::EnumWindows(&FindDialogOfProcess, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        if (::WaitForSingleObject(process, 50) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

// The text of a message box: its static control holding the message.
std::wstring MessageBoxText(HWND box) {
    std::wstring text;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        ::GetClassNameW(child, className, 16);
        if (::_wcsicmp(className, L"Static") != 0) continue;
        wchar_t buffer[256] = {};
        ::GetWindowTextW(child, buffer, 256);
        if (buffer[0] != L'\0') text = buffer;
    }
    return text;
}

// The icon a message box shows, from its icon static control.
HICON MessageBoxIcon(HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
        return reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
    }
    return nullptr;
}

std::wstring WindowText(HWND window) {
    wchar_t buffer[256] = {};
    ::GetWindowTextW(window, buffer, 256);
    return buffer;
}

DWORD WaitForExit(HANDLE process) {
    DWORD code = STILL_ACTIVE;
    if (::WaitForSingleObject(process, 20000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process, &code);
    return code;
}

}  // namespace

int RunChildMode(const char* mode) {
    if (std::strcmp(mode, kModeBigOver) == 0) {
        TestWindow window(L"big_over.xml");
        window.CreateShown();
        return kChildReturned;  // not reached: the layout fails and the process ends
    }
    if (std::strcmp(mode, kModeMissingPackage) == 0) return RunMissingPackage();
    return kChildReturned;
}

TEST_CASE("a layout of exactly 4,194,304 bytes builds its window") {
    TestWindow window(L"big_limit.xml");
    REQUIRE(window.CreateShown() != nullptr);
    CHECK(window.Find(L"big") != nullptr);
    CHECK(window.initCount == 1);
}

TEST_CASE("a layout one byte over the limit ends the process after the toolkit's message box") {
    Child child;
    REQUIRE(StartChild(kModeBigOver, child));
    HWND box = WaitForMessageBox(child.info.dwProcessId, child.info.hProcess);
    REQUIRE(box != nullptr);
    CHECK(WindowText(box) == L"SkinUI");
    CHECK(MessageBoxText(box) == L"加载资源文件失败");
    // The box shows an icon. (Which one is not checked: Wine's message box
    // draws its own copy of the system icons, so they cannot be compared.)
    CHECK(MessageBoxIcon(box) != nullptr);
    // OK is the only button.
    CHECK(::GetDlgItem(box, IDOK) != nullptr);
    CHECK(::GetDlgItem(box, IDCANCEL) == nullptr);
    // The process is still waiting for the box: it has not ended yet.
    CHECK(::WaitForSingleObject(child.info.hProcess, 0) == WAIT_TIMEOUT);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    CHECK(WaitForExit(child.info.hProcess) == 1);
}

TEST_CASE("without a skin package a window has no controls and no InitWindow, and the next window looks again") {
    Child child;
    REQUIRE(StartChild(kModeMissingPackage, child));
    CHECK(WaitForExit(child.info.hProcess) == static_cast<DWORD>(kChildOk));
}
