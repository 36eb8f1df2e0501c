// Image descriptions: the key='value' text that layout image attributes use
// to name an image and say how to draw it, e.g.
//   file='PlayGameBg.png' corner='10,32,10,10' mask='0xffff00ff'
// A bare entry name such as "loginBg.png" is a description too.
#pragma once

#include "toolkit/core/geometry.h"
#include "toolkit/core/ui_string.h"

#include <cstdint>
#include <vector>

// Everything a description says about one image to draw.
struct ImageDrawItem {
    CUIString name;            // entry name, or resource id when resType is set
    CUIString resType;         // empty: the image comes from the skin package
    UIRect dest;               // offsets from the control's left/top edges; used when hasDest
    bool hasDest = false;      // false: the destination is the control's rectangle
    UIRect source;             // image pixels, right/bottom exclusive; all zero: whole image
    UIRect corner;             // left, top, right, bottom border sizes for nine-part drawing
    uint32_t mask = 0;         // 0xAARRGGBB colour made transparent at load time
    uint8_t fade = 255;        // constant opacity
    bool hole = false;         // leave the centre part out
    bool xtiled = false;       // repeat the centre horizontally instead of stretching
    bool ytiled = false;       // repeat the centre vertically instead of stretching
};

// Reads a description and then, when given, a modifying description that
// continues with the values the first one collected. The result lists the
// images to draw, in drawing order, each with the values in force when it is
// drawn: a `file` (or `res`) item that follows an image already named in the
// same pass (by `file` or `restype`) draws that earlier image first. The last
// item is the image named when reading ends. Items without a name are left
// out, since nothing can be drawn for them.
//
// Reading never fails: it stops at the first item that breaks the syntax and
// keeps what was applied before it. Null texts read as empty.
std::vector<ImageDrawItem> ReadImageDescription(const wchar_t* description,
                                                const wchar_t* modify = nullptr);
