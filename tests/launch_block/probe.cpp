// A small Windows program that reads the launch block of its own file the
// way the shell does and prints what it found, for the Wine tests to compare.
//
//   probe               the block of its own file, through ReadLaunchField
//   probe PATH          ReadLaunchBlock on PATH (the image data end still from this program)
//   probe --locked PATH PATH held open for writing by a child process
//                       while ReadLaunchBlock opens it: reports the message
//                       box that appears (a running program's own file
//                       cannot be opened for writing, so another file is used)
//   probe --hold PATH EVENT   (the child) opens PATH for writing, signals
//                       EVENT and waits to be ended
//
// Texts are printed as hexadecimal: narrow bytes as two digits, UTF-16
// units as four, so no console code page is involved.
#include <windows.h>

#include <cstdio>
#include <string>

#include "config/launch_block.h"
#include "toolkit/core/pe_image.h"

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr int kMessageTextId = 0xFFFF;  // the static text of a message box

void PrintBytes(const char* label, const std::string& text) {
    std::printf("%s=", label);
    for (unsigned char c : text) std::printf("%02X", c);
    std::printf("\n");
}

void PrintWide(const char* label, const wchar_t* text) {
    std::printf("%s=", label);
    for (; *text; ++text) std::printf("%04X", static_cast<unsigned>(*text));
    std::printf("\n");
}

void PrintField(const char* label, size_t n) {
    CUIString field;
    if (ReadLaunchField(n, field)) PrintWide(label, field);
    else std::printf("%s=none\n", label);
}

// The image data end over the file bytes, for comparison with the in-memory GetImageDataEnd.
long long FileDataEnd(const CUIString& path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    PeImageInfo info;
    if (ReadPeImage(reinterpret_cast<const uint8_t*>(bytes.data()), read, info) != PeStatus::Ok) return -1;
    return info.dataEnd;
}

int ReportOwnFile() {
    CUIString path;
    GetModulePath(path);
    std::printf("acp=%u\n", GetACP());
    std::printf("memory_end=%u\n", GetImageDataEnd());
    std::printf("file_end=%lld\n", FileDataEnd(path));
    std::string text;
    ReadLaunchBlock(path, text);
    PrintBytes("text", text);
    PrintField("field0", kLoginPageField);
    PrintField("field1", kCustomerServiceField);
    return 0;
}

int ReportPath(const wchar_t* path) {
    std::string text;
    ReadLaunchBlock(path, text);
    PrintBytes("text", text);
    return 0;
}

int Hold(const wchar_t* path, const wchar_t* eventName) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName);
    if (!ready) return 4;
    SetEvent(ready);
    Sleep(INFINITE);
    return 0;
}

struct BoxSeen {
    bool found = false;
    std::wstring caption, text;
    bool icon = false;
};

BOOL CALLBACK FindIcon(HWND child, LPARAM seen) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const bool iconControl = lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON;
    // The box may keep an empty icon control; only a shown icon counts.
    if (iconControl && IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0)
        reinterpret_cast<BoxSeen*>(seen)->icon = true;
    return TRUE;
}

// Waits for a dialog-class window of this process, records it and presses OK.
DWORD WINAPI WatchForBox(void* param) {
    BoxSeen& seen = *static_cast<BoxSeen*>(param);
    for (DWORD waited = 0; waited < kWaitMs; waited += 50) {
        // Other programs of the session may show boxes too: look at each.
        HWND box = nullptr;
        while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            if (owner == GetCurrentProcessId()) break;
        }
        if (box) {
            wchar_t buffer[1024] = {};
            GetWindowTextW(box, buffer, 1024);
            seen.caption = buffer;
            GetDlgItemTextW(box, kMessageTextId, buffer, 1024);
            seen.text = buffer;
            EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&seen));
            seen.found = true;
            SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
            return 0;
        }
        Sleep(50);
    }
    return 1;
}

int ReportLocked(const CUIString& path) {
    CUIString self;
    GetModulePath(self);
    wchar_t eventName[64];
    wsprintfW(eventName, L"mc-probe-held-%lu", GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, eventName);
    CUIString command = CUIString(L"\"") + self + L"\" --hold \"" + path + L"\" " + eventName;
    std::wstring mutableCommand = command.Str();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    if (!CreateProcessW(self, &mutableCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        std::printf("error=cannot start the holding process\n");
        return 2;
    }
    const bool held = WaitForSingleObject(ready, kWaitMs) == WAIT_OBJECT_0;
    std::printf("held=%d\n", held ? 1 : 0);

    BoxSeen seen;
    HANDLE watcher = CreateThread(nullptr, 0, WatchForBox, &seen, 0, nullptr);
    std::string text = "untouched";
    if (held) ReadLaunchBlock(path, text);
    WaitForSingleObject(watcher, kWaitMs);
    TerminateProcess(child.hProcess, 0);
    WaitForSingleObject(child.hProcess, kWaitMs);

    std::printf("box=%d\n", seen.found ? 1 : 0);
    PrintWide("caption", seen.caption.c_str());
    PrintWide("message", seen.text.c_str());
    std::printf("icon=%d\n", seen.icon ? 1 : 0);
    PrintBytes("text", text);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && lstrcmpW(argv[1], L"--hold") == 0) return Hold(argv[2], argv[3]);
    if (argc == 3 && lstrcmpW(argv[1], L"--locked") == 0) return ReportLocked(argv[2]);
    if (argc == 2) return ReportPath(argv[1]);
    return ReportOwnFile();
}
