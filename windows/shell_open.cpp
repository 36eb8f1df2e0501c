/*
 * Every open goes to the function set by SetShellOpener when one is set, else to ShellExecuteW;
 * setting null restores ShellExecuteW.
 */
#include "windows/shell_open.h"

#include <shellapi.h>

namespace {

ShellOpener g_opener = nullptr;

}  // namespace

void OpenWithShell(const wchar_t* target, const wchar_t* verb) {
    if (g_opener != nullptr) {
        g_opener(target, verb);
        return;
    }
    ::ShellExecuteW(nullptr, verb, target, nullptr, nullptr, SW_SHOW);
}

void SetShellOpener(ShellOpener opener) { g_opener = opener; }
