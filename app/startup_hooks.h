// Two points of start-up where a build of the program may look at it: the
// entry, and the moment the login window has been shown. The shell links
// app/startup_hooks.cpp, where both do nothing; the start-up benchmark links
// a file of its own with the same two functions instead, so that the program
// is timed as it ships, without knowing it.
#pragma once

#include <windows.h>

namespace StartupHooks {

void OnEntry();
void OnFirstShow(HWND loginWindow);

}  // namespace StartupHooks
