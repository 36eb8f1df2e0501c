// The one pair of conversions between the core's rectangle and point types
// (toolkit/core/geometry.h) and Win32's, which have the same fields in the
// same order.
#pragma once

#include <windows.h>

#include "toolkit/core/geometry.h"

inline RECT ToRECT(const UIRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline UIRect ToUIRect(const RECT& r) { return UIRect{r.left, r.top, r.right, r.bottom}; }
inline UIPoint ToUIPoint(const POINT& p) { return UIPoint{p.x, p.y}; }
