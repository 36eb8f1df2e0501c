// Opening an address outside the shell, with the shell's "open" verb: in the
// program the player chose for its kind, such as the default browser for a
// web address. Used by the customer-service button and by the pages'
// requests for new windows.
#pragma once

#include <windows.h>

// Opens `address` with ShellExecuteW: no owner window, verb "open", no
// parameters or folder, shown (SW_SHOW). The result is not looked at.
void OpenWithShell(const wchar_t* address);

// What OpenWithShell calls in place of the shell, for the tests of the
// shell's windows, which must not start a browser; null for the shell.
using ShellOpener = void (*)(const wchar_t* address);
void SetShellOpener(ShellOpener opener);
