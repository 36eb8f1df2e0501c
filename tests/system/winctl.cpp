// mc-winctl: a command-line window tool for scripts that drive the shell
// under Wine (the demo, screenshots).
//   mc-winctl wait CLASS TITLE TIMEOUT_MS   wait for a visible window, print "x y width height"
//   mc-winctl list CLASS                    print "x y width height title" for every visible window of CLASS
//   mc-winctl close CLASS TITLE             post WM_CLOSE to every window of that class and title
//   mc-winctl state CLASS TITLE             print "visible iconic zoomed x y width height" of each such window
//   mc-winctl press TITLE BUTTON_ID         press a button of the message box with that caption
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Match {
    std::wstring className;
    std::wstring title;   // empty: any title
    bool visibleOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM param) {
    auto* match = reinterpret_cast<Match*>(param);
    wchar_t className[256] = {};
    wchar_t title[512] = {};
    ::GetClassNameW(window, className, 256);
    ::GetWindowTextW(window, title, 512);
    if (match->className != className) return TRUE;
    if (!match->title.empty() && match->title != title) return TRUE;
    if (match->visibleOnly && !::IsWindowVisible(window)) return TRUE;
    match->found.push_back(window);
    return TRUE;
}

std::vector<HWND> Find(const wchar_t* className, const wchar_t* title, bool visibleOnly) {
    Match match{className, title, visibleOnly, {}};
    ::EnumWindows(&Collect, reinterpret_cast<LPARAM>(&match));
    return match.found;
}

void PrintRect(HWND window, bool withTitle) {
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    std::printf("%ld %ld %ld %ld", rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    if (withTitle) {
        wchar_t title[512] = {};
        ::GetWindowTextW(window, title, 512);
        char utf8[1024] = {};
        ::WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof(utf8), nullptr, nullptr);
        std::printf(" %s", utf8);
    }
    std::printf("\n");
}

int Usage() {
    std::fprintf(stderr, "usage: mc-winctl wait CLASS TITLE TIMEOUT_MS | list CLASS | close CLASS TITLE | state CLASS TITLE | press TITLE BUTTON_ID\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return Usage();
    const std::wstring command = argv[1];
    if (command == L"wait" && argc == 5) {
        const DWORD timeout = static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10));
        const DWORD start = ::GetTickCount();
        for (;;) {
            std::vector<HWND> found = Find(argv[2], argv[3], true);
            if (!found.empty()) {
                PrintRect(found.front(), false);
                return 0;
            }
            if (::GetTickCount() - start >= timeout) return 1;
            ::Sleep(100);
        }
    }
    if (command == L"list" && argc == 3) {
        for (HWND window : Find(argv[2], L"", true)) PrintRect(window, true);
        return 0;
    }
    if (command == L"close" && argc == 4) {
        std::vector<HWND> found = Find(argv[2], argv[3], false);
        for (HWND window : found) ::PostMessageW(window, WM_CLOSE, 1, 0);
        return found.empty() ? 1 : 0;
    }
    if (command == L"state" && argc == 4) {
        for (HWND window : Find(argv[2], argv[3], false)) {
            std::printf("%d %d %d ", ::IsWindowVisible(window) ? 1 : 0, ::IsIconic(window) ? 1 : 0,
                        ::IsZoomed(window) ? 1 : 0);
            PrintRect(window, false);
        }
        return 0;
    }
    if (command == L"press" && argc == 4) {
        const int button = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
        std::vector<HWND> boxes = Find(L"#32770", argv[2], true);
        if (boxes.empty() || ::GetDlgItem(boxes.front(), button) == nullptr) return 1;
        ::PostMessageW(boxes.front(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(boxes.front(), button)));
        return 0;
    }
    return Usage();
}
