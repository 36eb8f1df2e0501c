// CRenderEngine: drawing and image helpers shared by every window.
#pragma once

#include <windows.h>

#include "toolkit/win32/image_cache.h"

class CRenderEngine {
public:
    // A new image record holding a 32-bit bitmap of the icon at its own
    // size, made with GDI+. Null when the icon cannot be converted. The
    // caller owns the record and its bitmap.
    static tagTImageInfo* LoadImageFromHICON(HICON icon);
};
