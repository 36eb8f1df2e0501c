// mc-winctl: a command-line window tool for scripts that drive the shell
// under Wine (the demo, screenshots).
//   mc-winctl wait CLASS TITLE TIMEOUT_MS   wait for a visible window, print "x y width height"
//   mc-winctl list CLASS                    print "x y width height title" for every visible window of CLASS
//   mc-winctl close CLASS TITLE             post WM_CLOSE to every window of that class and title
//   mc-winctl state CLASS TITLE             print "visible iconic zoomed x y width height" of each such window
//   mc-winctl press TITLE BUTTON_ID         press a button of the message box with that caption
// For the scripted stand-in browser (tests/standin) shown in the window of that class and title:
//   mc-winctl page CLASS TITLE URL          its page navigates to URL; print "cancelled" or "went on"
//   mc-winctl fail CLASS TITLE STATUS URL   its navigation to URL fails with STATUS (HTTP status or
//                                           0x-HRESULT); print "cancelled" or "went on"
//   mc-winctl complete CLASS TITLE DOCTITLE complete its navigation with a document titled DOCTITLE
//   mc-winctl calls CLASS TITLE             print the calls it recorded, one a line
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/support/standin_client.h"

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

void PrintUtf8(const std::wstring& text) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr,
                              nullptr);
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

// The stand-in browser in the first window of that class and title, or null.
HWND FindStandIn(const wchar_t* className, const wchar_t* title) {
    for (HWND window : Find(className, title, false)) {
        if (HWND browser = standin::Find(window)) return browser;
    }
    std::fprintf(stderr, "mc-winctl: no stand-in browser in that window\n");
    return nullptr;
}

int Usage() {
    std::fprintf(stderr, "usage: mc-winctl wait CLASS TITLE TIMEOUT_MS | list CLASS | close CLASS TITLE | state CLASS TITLE | press TITLE BUTTON_ID\n"
                         "       mc-winctl page CLASS TITLE URL | fail CLASS TITLE STATUS URL | complete CLASS TITLE DOCTITLE\n"
                         "       mc-winctl calls CLASS TITLE\n");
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
    if ((command == L"page" && argc == 5) || (command == L"fail" && argc == 6)) {
        HWND browser = FindStandIn(argv[2], argv[3]);
        if (browser == nullptr) return 1;
        const standin::Navigation result =
            command == L"page" ? standin::NavigateAsPage(browser, argv[4])
                               : standin::FailNavigation(browser, argv[5],
                                                         static_cast<long>(std::wcstoul(argv[4], nullptr, 0)));
        switch (result) {
            case standin::Navigation::Cancelled: std::printf("cancelled\n"); return 0;
            case standin::Navigation::WentOn: std::printf("went on\n"); return 0;
            default: return 1;
        }
    }
    if (command == L"complete" && argc == 5) {
        HWND browser = FindStandIn(argv[2], argv[3]);
        return browser != nullptr && standin::Complete(browser, argv[4]) ? 0 : 1;
    }
    if (command == L"calls" && argc == 4) {
        HWND browser = FindStandIn(argv[2], argv[3]);
        std::wstring text;
        if (browser == nullptr || !standin::ReadCallsText(browser, text)) return 1;
        PrintUtf8(text);
        return 0;
    }
    return Usage();
}
