// Decodes arbitrary bytes as a PNG and converts them to the premultiplied
// bitmap, with a lowered pixel limit so that the fuzzer stays small. A
// decoded image must have the size it claims and every colour byte must be
// at most its pixel's alpha, as premultiplication guarantees.
#include "toolkit/core/pixels.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr size_t kMaxInputBytes = 1 << 20;
constexpr uint64_t kFuzzMaxPixels = 1 << 20;
constexpr uint32_t kMagentaMask = 0xFFFF00FF;
constexpr size_t kAlphaOffset = 3;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInputBytes) return 0;
    PixelImage image;
    const ImageStatus status = DecodeImage(data, size, kMagentaMask, image, kFuzzMaxPixels);
    if (status != ImageStatus::Ok) {
        Require(image.bgra.empty());
        return 0;
    }
    Require(image.width >= 1 && image.height >= 1);
    Require(uint64_t(image.width) * uint64_t(image.height) <= kFuzzMaxPixels);
    Require(image.bgra.size() == size_t(image.width) * size_t(image.height) * kBytesPerPixel);
    bool translucent = false;
    for (size_t i = 0; i < image.bgra.size(); i += kBytesPerPixel) {
        const uint8_t alpha = image.bgra[i + kAlphaOffset];
        for (size_t c = 0; c < kAlphaOffset; ++c) Require(image.bgra[i + c] <= alpha);
        if (alpha != 0xFF) translucent = true;
    }
    Require(!translucent || image.alpha);
    return 0;
}
