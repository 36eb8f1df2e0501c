// Shared pieces of the image tests: the test package (the shipped skin plus
// small generated pictures) opened as the process-wide skin archive, PNG
// making, reference decoding and pixel checks on 32-bit canvases.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/core/pixels.h"
#include "toolkit/win32/dib_canvas.h"

// Where the shipped skin and the build tree are, as the program sees them.
#ifndef MC_TEST_SKIN_DIR
#error "MC_TEST_SKIN_DIR must name the skin folder"
#endif
#ifndef MC_TEST_OUTPUT_DIR
#error "MC_TEST_OUTPUT_DIR must name a folder for pictures the tests save"
#endif

// Straight-alpha pixels written as 0xAARRGGBB.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// Generated pictures in the test package.
namespace Fixture {
// 2 by 1: opaque magenta, then magenta at alpha 128.
extern const wchar_t* const kSpot;
// 2 by 2 opaque: red, green / blue, white.
extern const wchar_t* const kQuad;
// 2 by 2 opaque red.
extern const wchar_t* const kRed;
// kQuad drawn at twice the size: 4 by 4 opaque, QuadTwicePixel(x, y) each.
extern const wchar_t* const kQuadTwice;
uint32_t QuadTwicePixel(int x, int y);
// kQuad again, stored under a folder as "art/Dot.png".
extern const wchar_t* const kInFolder;
// The shipped strip kefubtn.png stored under a folder, as "plain/kefubtn.png",
// where the package has no twice-size picture beside it.
extern const wchar_t* const kStripWithoutVariant;
// Two cells side by side, each a frame four pixels wide around a body,
// named as a 1x picture of 512 by 513 per cell; only its twice-size picture
// is in the package: 2048 by 1026, each cell 1024 by 1026 with a frame
// eight pixels wide, opaque. At 800% a cell resampled would be 4096 by
// 4104 pixels, more than the resampler makes.
extern const wchar_t* const kLargeCells;
constexpr int kLargeCellWidth = 512;    // design pixels
constexpr int kLargeCellHeight = 513;
constexpr int kLargeCellFrame = 4;
uint32_t LargeCellFrame(int cell);
uint32_t LargeCellBody(int cell);
// Layouts over the shipped login background whose first background is not
// drawn as one piece onto a cleared canvas: drawn in nine parts (corners of
// 20), or inside a parent that fills a colour first.
extern const wchar_t* const kFramedLayout;
extern const wchar_t* const kColouredLayout;
// Entries of 255 and 256 characters (kRed's bytes).
std::wstring LongName(size_t length);
}  // namespace Fixture

// PNG bytes of a picture.
std::vector<uint8_t> EncodePng(const RgbaPicture& picture);

// The bytes of a file of the shipped skin.
std::vector<uint8_t> ReadSkinFile(const char* name);

// A shipped skin image decoded as the loader decodes it (no mask).
PixelImage DecodeSkinImage(const char* name);

// Opens the test package as the process-wide archive (once).
void OpenTestPackage();

// The bytes of the test package, opened as above first.
const std::vector<uint8_t>& TestPackageBytes();

// Premultiplied 0xAARRGGBB pixel (x, y) of a decoded image.
uint32_t ImagePixel(const PixelImage& image, int x, int y);

// Fills a whole canvas with one premultiplied pixel value.
void FillCanvas(CDibCanvas& canvas, uint32_t pixel);

// True when every pixel of `dest` on the canvas is a pixel of `source` in
// `image` stretched over it: the source pixel the scaling maps it to or one
// of its neighbours inside `source` (the system's stretching may round
// either way). On a mismatch `where` describes the first one.
bool MatchesStretchedPart(CDibCanvas& canvas, const UIRect& dest, const PixelImage& image, const UIRect& source,
                          std::string& where);

// Saves a canvas as a PNG (alpha undone) into MC_TEST_OUTPUT_DIR; the path saved to.
std::string SaveCanvasPng(CDibCanvas& canvas, const char* fileName);
