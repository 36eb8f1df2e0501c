// Sharper variants of skin art: a package may carry NAME@2x.png beside
// NAME.png, the same picture drawn at twice the size. At a display scale of
// 150% or more the shell draws the variant wherever a layout names NAME.png,
// with the description's source rectangle and corners doubled, resampled
// from it where the scale is below 200%.
#pragma once

#include <cstdint>

#include "toolkit/core/display_scale.h"
#include "toolkit/core/ui_string.h"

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
