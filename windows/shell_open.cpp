#include "windows/shell_open.h"

#include <shellapi.h>

namespace {

ShellOpener g_opener = nullptr;

}  // namespace

void OpenWithShell(const wchar_t* address) {
    if (g_opener != nullptr) {
        g_opener(address);
        return;
    }
    ::ShellExecuteW(nullptr, L"open", address, nullptr, nullptr, SW_SHOW);
}

void SetShellOpener(ShellOpener opener) { g_opener = opener; }
