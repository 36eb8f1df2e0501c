// The one translation unit that compiles the PNG decoder. Only PNG is built
// and the decoder never touches files: images come from memory.
#include "toolkit/core/pixels.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
// The decoder copies zero bytes from or to a null buffer when a PNG holds an
// empty data chunk (memcpy with length 0), which is harmless but trips the
// sanitizer's non-null check; only that one check is switched off here.
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#endif

#include <stb/stb_image.h>

#if defined(__clang__)
#pragma clang attribute pop
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

static_assert(STBI_MAX_DIMENSIONS == kMaxImageSide, "the decoder and the converter must agree on the largest side");
