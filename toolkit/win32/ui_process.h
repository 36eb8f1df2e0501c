// The toolkit's process-wide state, all of it in one record behind one
// accessor: the modules it loads from, the folder of the skin, the skin
// package and its archive, the display scale windows are made at, and what
// the message loop knows. The program reaches it through CPaintManagerUI's
// static functions; toolkit code below the paint manager reads it here.
//
// The record belongs to the UI thread. Worker threads are handed what they
// read (the package's bytes, a window's scale) and never call UIProcess().
// It is made on first use and never destroyed: those workers may read the
// package's bytes until the very end of the process, after static objects
// are gone.
#pragma once

#include <windows.h>

#include <vector>

#include "toolkit/core/display_scale.h"
#include "toolkit/core/ui_string.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/skin_package.h"

class IInputPreview;
class IMessageLoopWindow;
class ITranslateAccelerator;

// What the message loop knows (message_loop.h): the toolkit windows, whose
// pre-message filters it runs, the accelerator translators of hosted
// controls and the input previews.
struct UILoopState {
    std::vector<IMessageLoopWindow*> windows;
    std::vector<ITranslateAccelerator*> translators;
    std::vector<IInputPreview*> previews;
    // While there are previews: the focus changes of the UI thread.
    ScopedHook focusHook;
};

struct UIProcessState {
    // The module whose window classes are registered and whose icons are used.
    HINSTANCE instance = nullptr;
    // The module whose resources (settings, skin package, menus) are read;
    // null for the instance (see ResourceModule).
    HINSTANCE resourceDll = nullptr;
    // The folder the skin belongs to; it plays no part in finding package entries.
    CUIString resourcePath;
    // The skin package, copied once, and the archive every window reads it through.
    CSkinPackage skin;
    // The scale a window is laid out and drawn at unless it is handed
    // another: set by start-up before the first window, once for the run.
    UIScale scale;
    UILoopState loop;

    HINSTANCE ResourceModule() const { return resourceDll != nullptr ? resourceDll : instance; }
};

// The record, made on first use.
UIProcessState& UIProcess();
