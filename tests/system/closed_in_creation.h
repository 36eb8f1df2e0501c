// A build of the shell whose start-up hooks (closed_in_creation_hooks.cpp)
// close the login window from outside while it is being created, and check
// what start-up does then. Its exit code is start-up's own when every check
// holds, and otherwise says which check failed first.
#pragma once

enum class ClosedInCreationFault : unsigned {
    NotClosed = 201,    // the login window was not closed during its creation: nothing was tried
    Shown = 202,        // start-up went on to show the login window
    LoopRan = 203,      // start-up ran the message loop
    ComHeld = 204,      // COM (or OLE, which rests on it) was still initialised after WinMain
    MutexHeld = 205,    // the single-instance mutex still existed after WinMain
    WindowLeft = 206,   // a window of the shell was left after WinMain
};
