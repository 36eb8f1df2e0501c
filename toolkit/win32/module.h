// The program's modules as the toolkit uses them: the instance whose window
// classes are registered and whose icons are loaded, the module whose
// resources (settings, skin package, menus) are read, and the folder the
// skin belongs to. Process-wide; set once by start-up.
#pragma once

#include <windows.h>

#include "toolkit/core/ui_string.h"

namespace UIModule {

void SetInstance(HINSTANCE instance);
HINSTANCE GetInstance();
// The instance, unless another module was set for resources.
void SetResourceDll(HINSTANCE module);
HINSTANCE GetResourceDll();
// The folder the skin belongs to; it plays no part in finding package entries.
void SetResourcePath(const wchar_t* path);
const CUIString& GetResourcePath();

}  // namespace UIModule
