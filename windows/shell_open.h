// Opening something outside the shell, in the program the player chose for
// its kind: a web address in the default browser (the customer-service
// button, the pages' requests for new windows), the screenshot folder in
// the file manager.
#pragma once

#include <windows.h>

// Opens `target` with ShellExecuteW and the verb `verb` ("open", or
// "explore", which opens folders only): no owner window, no parameters or
// folder, shown (SW_SHOW). The result is not looked at.
void OpenWithShell(const wchar_t* target, const wchar_t* verb = L"open");

// What OpenWithShell calls in place of the shell, for the tests of the
// shell's windows, which must not start a browser or a file manager; null
// for the shell.
using ShellOpener = void (*)(const wchar_t* target, const wchar_t* verb);
void SetShellOpener(ShellOpener opener);
