// The toolkit's resource module as the image loader reads it: a reader of
// the process record (ui_process.h), where the modules are kept.
#pragma once

#include <windows.h>

#include "toolkit/win32/ui_process.h"

namespace UIModule {

// The module whose resources are read: the instance, unless another module
// was set for resources.
inline HINSTANCE GetResourceDll() { return UIProcess().ResourceModule(); }

}  // namespace UIModule
