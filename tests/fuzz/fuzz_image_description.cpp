// Reads arbitrary text as an image description (and an optional modifying
// description) and plans the drawing of every item it yields, checking that
// each blit is non-empty, reads only inside the image and writes only inside
// the control and the area being painted.
//
// Input: byte 0 and 1 give the image width and height (1 to 64), byte 2 and 3
// the control's width and height (0 to 63); the rest is UTF-16LE text whose
// first zero unit separates the description from the modifying description.
#include "toolkit/core/image_description.h"
#include "toolkit/core/nine_part.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr int32_t kMaxFuzzImageSide = 64;
constexpr int32_t kControlMask = 63;
constexpr int32_t kControlLeft = 3, kControlTop = 5;

bool Inside(const UIRect& inner, const UIRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const int32_t imageWidth = data[0] % kMaxFuzzImageSide + 1;
    const int32_t imageHeight = data[1] % kMaxFuzzImageSide + 1;
    UIRect control;
    control.left = kControlLeft;
    control.top = kControlTop;
    control.right = kControlLeft + (data[2] & kControlMask);
    control.bottom = kControlTop + (data[3] & kControlMask);

    std::wstring text[2];
    int part = 0;
    for (size_t i = kHeaderBytes; i + 1 < size; i += 2) {
        const wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
        if (unit == 0 && part == 0) {
            part = 1;
            continue;
        }
        if (unit != 0) text[part] += unit;
    }

    const UIRect image = {0, 0, imageWidth, imageHeight};
    for (const ImageDrawItem& item : ReadImageDescription(text[0].c_str(), part ? text[1].c_str() : nullptr)) {
        Require(!item.name.IsEmpty());
        for (const ImageBlit& blit : PlanImageBlits(item, imageWidth, imageHeight, control, control)) {
            Require(!blit.source.IsEmpty() && !blit.dest.IsEmpty());
            Require(Inside(blit.source, image));
            Require(Inside(blit.dest, control));
        }
    }
    return 0;
}
