// PNG files made with Windows' own encoder (GDI+), from pixels in memory.
#pragma once

#include <cstdint>
#include <vector>

// Encodes `width` by `height` pixels of 32 bits (blue, green, red and an
// unused byte, as a 32-bit DIB section holds them), rows `stride` bytes
// apart from the top, as an opaque PNG into `png`. False when GDI+ cannot.
bool EncodePng(const uint8_t* pixels, int width, int height, int stride, std::vector<uint8_t>& png);
