// CPaintManagerUI: the per-window manager of controls, fonts, images and
// painting, and the process-wide module handles and message loop.
#pragma once

#include <windows.h>

class CPaintManagerUI {
public:
    // The module whose window classes are registered and whose icons are used.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    // The module whose resources (settings, skin package, menus) are read.
    static void SetResourceDll(HINSTANCE instance);
    static HINSTANCE GetResourceDll();

    // Runs the message loop until WM_QUIT has been retrieved.
    static void MessageLoop();

private:
    static HINSTANCE s_instance;
    static HINSTANCE s_resourceDll;
};
