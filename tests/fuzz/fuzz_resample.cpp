// Resamples arbitrary pixels, parts and sizes: nothing outside the image or
// the output may be read or written, and every result pixel stays
// premultiplied.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolkit/core/resample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 8;
    if (size < kHeader) return 0;
    // Sizes up to 64 a side keep each run fast; the part may reach outside
    // the image, which must be refused.
    const int32_t width = data[0] % 64 + 1;
    const int32_t height = data[1] % 64 + 1;
    const UIRect part{data[2] % 70 - 3, data[3] % 70 - 3, data[4] % 70, data[5] % 70};
    const int32_t outWidth = data[6] % 96 + 1;
    const int32_t outHeight = data[7] % 96 + 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 0; i < pixels.size() && kHeader + i < size; ++i) pixels[i] = data[kHeader + i];
    // Make the input premultiplied, as the image cache keeps it.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (pixels[i + c] > pixels[i + 3]) pixels[i + c] = pixels[i + 3];
        }
    }
    const PremultipliedView view{pixels.data(), width, height, static_cast<size_t>(width) * 4};
    std::vector<uint8_t> out(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight) * 4);
    if (!ResamplePremultiplied(view, part, outWidth, outHeight, out.data(), static_cast<size_t>(outWidth) * 4)) return 0;
    for (size_t i = 0; i < out.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (out[i + c] > out[i + 3]) std::abort();
        }
    }
    return 0;
}
