// Writer of Windows icon files (.ico) holding several sizes of one picture.
#pragma once

#include "skin/generator/paint.h"

#include <string>
#include <vector>

namespace skingen {

// Writes the canvases, each square and 1 to 256 pixels wide, as one icon
// file. Images up to 255 pixels are stored as 32-bit bitmaps with alpha and
// an AND mask, which every icon loader reads; a 256-pixel image is stored
// PNG-compressed. Returns false when a canvas does not fit or the file
// cannot be written.
bool WriteIcon(const std::vector<Canvas>& images, const std::string& path);

}  // namespace skingen
