// Which picture of a skin package a window draws for the name a layout
// gives, at the window's display scale (see image_variants.h).
#pragma once

#include <cstdint>

#include "toolkit/core/display_scale.h"
#include "toolkit/core/ui_string.h"

class CZipArchive;

// The picture a window at `scale` draws where a layout names the package
// image `name`: the twice-size variant where the scale takes one and the
// package holds it, else `name` itself; and its image pixels per design
// pixel. The one choice the window's image cache and its prefetch worker
// both make, so that what the worker loads is what drawing looks for.
struct PackageArt {
    CUIString entry;
    int32_t density = 1;
};
PackageArt ChoosePackageArt(const CZipArchive& archive, const wchar_t* name, const UIScale& scale);
