// Sharper variants of skin art: a package may carry NAME@2x.png beside
// NAME.png, the same picture drawn at twice the size. At a display scale of
// 150% or more the shell draws the variant wherever a layout names NAME.png,
// with the description's source rectangle and corners doubled, resampled
// from it where the scale is below 200%.
#pragma once

#include <cstdint>

#include "toolkit/core/display_scale.h"
#include "toolkit/core/ui_string.h"

class CZipArchive;

// Image pixels per design pixel of a twice-size variant.
constexpr int32_t kTwiceSizeDensity = 2;

// The name of the twice-size variant of `name`: "@2x" before a final ".png"
// (any letter case), as in "close_n.png" -> "close_n@2x.png". Empty for a
// name that has no such variant (no ".png" at its end, nothing before it, or
// already a variant).
CUIString TwiceSizeName(const wchar_t* name);

// The 1x name a twice-size variant stands beside, or empty when `name` is
// not a variant's name.
CUIString SingleSizeName(const wchar_t* name);

// Whether art is taken from twice-size variants at `scale`: at 150% and more.
bool UsesTwiceSizeArt(const UIScale& scale);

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
