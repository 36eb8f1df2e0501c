/*
 * Builds the in-memory skin archive the image tests read, and provides pixel helpers for checking
 * what was drawn. OpenTestPackage stores every entry listed in the skin's package.txt, then adds
 * generated PNGs and layouts, and registers the result through CPaintManagerUI::SetResourceZip.
 * The bytes live in one function-local static that TestPackage returns, so the archive is built at
 * most once while it holds data. ImagePixel, MatchesStretchedPart and SaveCanvasPng compare or
 * export canvases as 0xAARRGGBB words.
 */
#include "tests/images/fixtures.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "tests/support/files.h"
#include "tools/pack/zip_writer.h"
#include "toolkit/win32/paint_manager.h"

namespace Fixture {
const wchar_t* const kSpot = L"spot.png";
const wchar_t* const kQuad = L"quad.png";
const wchar_t* const kRed = L"red.png";
const wchar_t* const kInFolder = L"art/Dot.png";
const wchar_t* const kQuadTwice = L"quad@2x.png";
const wchar_t* const kStripWithoutVariant = L"plain/kefubtn.png";
const wchar_t* const kLargeCells = L"cells.png";
const wchar_t* const kFramedLayout = L"framed.xml";
const wchar_t* const kColouredLayout = L"coloured.xml";

// Cell 0 and every other cell get different frame and body colours, so a cell drawn from the wrong
// source shows up as a colour mismatch.
uint32_t LargeCellFrame(int cell) { return cell == 0 ? 0xFF803000u : 0xFF2040C0u; }
uint32_t LargeCellBody(int cell) { return cell == 0 ? 0xFF10A040u : 0xFFC0B020u; }

// Red depends only on x and green only on y, so all sixteen pixels of the 4 by 4 picture differ;
// for example (3,3) gives red 0xA0, green 0xA0 and blue 0x80 + 8*6 = 0xB0.
uint32_t QuadTwicePixel(int x, int y) {
    // Sixteen different opaque colours, row by row.
    return 0xFF000000u | uint32_t(0x10 + 0x30 * x) << 16 | uint32_t(0x10 + 0x30 * y) << 8 | uint32_t(0x80 + 8 * (x + y));
}

// The name is exactly `length` characters long: for example LongName(255) is 251 'n' characters
// followed by ".png".
std::wstring LongName(size_t length) { return std::wstring(length - 4, L'n') + L".png"; }
}  // namespace Fixture

namespace {

constexpr uint32_t kOpaqueMagenta = 0xFFFF00FFu;
// Stored straight, as PNG keeps it; once premultiplied it becomes the 0x80800080 the drawing tests
// expect.
constexpr uint32_t kHalfMagenta = 0x80FF00FFu;
constexpr uint32_t kOpaqueRed = 0xFFFF0000u;
constexpr uint32_t kOpaqueGreen = 0xFF00FF00u;
constexpr uint32_t kOpaqueBlue = 0xFF0000FFu;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Each wchar_t is cast to one char, so only ASCII names come through unchanged.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

RgbaPicture MakePicture(int width, int height, std::vector<uint32_t> argb) {
    RgbaPicture picture;
    picture.width = width;
    picture.height = height;
    picture.argb = std::move(argb);
    return picture;
}

// Lines of the skin's package.txt: the shipped entries.
std::vector<std::string> ShippedEntryNames() {
    const std::vector<uint8_t> text = ReadSkinFile("package.txt");
    std::istringstream list(std::string(text.begin(), text.end()));
    std::vector<std::string> names;
    std::string line;
    while (std::getline(list, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Trailing carriage returns and spaces have been trimmed, so Windows line endings and
        // blank lines never become entry names.
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

// Write callback for stb_image_write: `context` is the output vector, and each chunk is appended
// in the order stb hands it over.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Reorders each 0xAARRGGBB word into the R, G, B, A bytes stb expects, with a row stride of width
// * 4 bytes.
std::vector<uint8_t> EncodePng(const RgbaPicture& picture) {
    std::vector<uint8_t> rgba;
    for (uint32_t pixel : picture.argb) {
        rgba.push_back(static_cast<uint8_t>(pixel >> 16));
        rgba.push_back(static_cast<uint8_t>(pixel >> 8));
        rgba.push_back(static_cast<uint8_t>(pixel));
        rgba.push_back(static_cast<uint8_t>(pixel >> 24));
    }
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendBytes, &png, picture.width, picture.height, 4, rgba.data(), picture.width * 4);
    return png;
}

std::vector<uint8_t> ReadSkinFile(const char* name) {
    return testsupport::ReadFileBytes(std::string(MC_TEST_SKIN_DIR) + "/" + name);
}

PixelImage DecodeSkinImage(const char* name) {
    const std::vector<uint8_t> bytes = ReadSkinFile(name);
    PixelImage image;
    DecodeImage(bytes.data(), bytes.size(), 0, image);
    return image;
}

namespace {

// An empty vector means no archive yet; because a failed build also clears it, the next
// OpenTestPackage call tries again.
std::vector<uint8_t>& TestPackage() {
    static std::vector<uint8_t> package;
    return package;
}

}  // namespace

const std::vector<uint8_t>& TestPackageBytes() {
    OpenTestPackage();
    return TestPackage();
}

// Shipped entries go in first and the generated ones after them. `written` collects every Add
// result with &=, so a single failure discards the whole archive.
void OpenTestPackage() {
    std::vector<uint8_t>& package = TestPackage();
    if (!package.empty()) return;
    // Every entry stored: the tests read pictures, not the inflater.
    CZipWriter writer;
    bool written = true;
    for (const std::string& name : ShippedEntryNames()) {
        written &= writer.Add(name, ReadSkinFile(name.c_str()), ZipMethod::Stored);
    }
    const std::vector<uint8_t> quad = EncodePng(MakePicture(2, 2, {kOpaqueRed, kOpaqueGreen, kOpaqueBlue, kOpaqueWhite}));
    const std::vector<uint8_t> red = EncodePng(MakePicture(2, 2, {kOpaqueRed, kOpaqueRed, kOpaqueRed, kOpaqueRed}));
    const std::vector<uint8_t> spot = EncodePng(MakePicture(2, 1, {kOpaqueMagenta, kHalfMagenta}));
    written &= writer.Add(Narrow(Fixture::kSpot), spot, ZipMethod::Stored);
    written &= writer.Add(Narrow(Fixture::kQuad), quad, ZipMethod::Stored);
    written &= writer.Add(Narrow(Fixture::kRed), red, ZipMethod::Stored);
    written &= writer.Add(Narrow(Fixture::kInFolder), quad, ZipMethod::Stored);
    written &= writer.Add(Narrow(Fixture::kStripWithoutVariant), ReadSkinFile("kefubtn.png"), ZipMethod::Stored);
    RgbaPicture quadTwice{4, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) quadTwice.argb.push_back(Fixture::QuadTwicePixel(x, y));
    written &= writer.Add(Narrow(Fixture::kQuadTwice), EncodePng(quadTwice), ZipMethod::Stored);
    {
        const int density = 2;
        const int cellW = Fixture::kLargeCellWidth * density, cellH = Fixture::kLargeCellHeight * density;
        const int frame = Fixture::kLargeCellFrame * density;
        RgbaPicture cells{2 * cellW, cellH, {}};
        cells.argb.reserve(size_t(cells.width) * size_t(cells.height));
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cells.width; ++x) {
                const int cell = x / cellW, cx = x % cellW;
                const bool inFrame = cx < frame || cx >= cellW - frame || y < frame || y >= cellH - frame;
                cells.argb.push_back(inFrame ? Fixture::LargeCellFrame(cell) : Fixture::LargeCellBody(cell));
            }
        }
        written &= writer.Add("cells@2x.png", EncodePng(cells), ZipMethod::Stored);
    }
    // Layouts whose first background is not drawn straight onto the cleared
    // canvas: one drawn in nine parts, one over a colour its parent fills.
    const std::string framed =
        "<Window><VerticalLayout bkimage=\"file='loginBg.png' corner='20,20,20,20'\"/></Window>";
    const std::string coloured =
        "<Window><VerticalLayout bkcolor=\"#FF102030\"><VerticalLayout bkimage=\"loginBg.png\"/>"
        "</VerticalLayout></Window>";
    written &= writer.Add(Narrow(Fixture::kFramedLayout), std::vector<uint8_t>(framed.begin(), framed.end()),
                          ZipMethod::Stored);
    written &= writer.Add(Narrow(Fixture::kColouredLayout), std::vector<uint8_t>(coloured.begin(), coloured.end()),
                          ZipMethod::Stored);
    // Two names, 255 and 256 characters long, carry the same red picture, so name-length limits
    // can be checked with the content held fixed.
    written &= writer.Add(Narrow(Fixture::LongName(255)), red, ZipMethod::Stored);
    written &= writer.Add(Narrow(Fixture::LongName(256)), red, ZipMethod::Stored);
    if (!written || !writer.Finish(package)) package.clear();
    // The static vector is not changed again once it holds data, so the pointer given to
    // SetResourceZip stays valid for the rest of the run.
    CPaintManagerUI::SetResourceZip(package.data(), package.size());
}

// Reads the decoder's B, G, R, A bytes as one 0xAARRGGBB word, the form canvas.GetPixel returns.
// There is no bounds check, so callers keep x and y inside the image.
uint32_t ImagePixel(const PixelImage& image, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * image.width + x) * kBytesPerPixel;
    return uint32_t(image.bgra[at]) | uint32_t(image.bgra[at + 1]) << 8 | uint32_t(image.bgra[at + 2]) << 16 |
           uint32_t(image.bgra[at + 3]) << 24;
}

// Writes Width * Height words straight into the canvas bits, bypassing GDI, so the fill is exact
// with no blending.
void FillCanvas(CDibCanvas& canvas, uint32_t pixel) {
    uint32_t* pixels = canvas.Pixels();
    std::fill(pixels, pixels + static_cast<size_t>(canvas.Width()) * canvas.Height(), pixel);
}

namespace {

// The source coordinate a stretch maps destination offset `d` of `dSize` to.
int MapOffset(int d, int dSize, int sSize) { return static_cast<int>(int64_t(d) * sSize / dSize); }

// Accepts the pixel if it exactly equals any pixel in the 3 by 3 neighbourhood of (sx,sy), which
// allows for the stretcher rounding one pixel either way. Neighbours outside `source` are skipped,
// so a part is never matched against the next part's pixels.
bool MatchesNear(const PixelImage& image, const UIRect& source, int sx, int sy, uint32_t pixel) {
    for (int y = sy - 1; y <= sy + 1; ++y) {
        for (int x = sx - 1; x <= sx + 1; ++x) {
            if (x < source.left || x >= source.right || y < source.top || y >= source.bottom) continue;
            if (ImagePixel(image, x, y) == pixel) return true;
        }
    }
    return false;
}

}  // namespace

// Each destination offset maps to the source by floor(d * sSize / dSize). For the top band (1266
// wide over 106 source columns), x = 1275 gives 1265 * 106 / 1266 = 105, so sx = 10 + 105 = 115,
// the last column. The first mismatch writes both pixels and their coordinates into `where` and
// returns false. An empty `dest` matches trivially.
bool MatchesStretchedPart(CDibCanvas& canvas, const UIRect& dest, const PixelImage& image, const UIRect& source,
                          std::string& where) {
    for (int y = dest.top; y < dest.bottom; ++y) {
        const int sy = source.top + MapOffset(y - dest.top, dest.Height(), source.Height());
        for (int x = dest.left; x < dest.right; ++x) {
            const int sx = source.left + MapOffset(x - dest.left, dest.Width(), source.Width());
            const uint32_t pixel = canvas.GetPixel(x, y);
            if (MatchesNear(image, source, sx, sy, pixel)) continue;
            char text[160];
            std::snprintf(text, sizeof(text), "canvas (%d,%d) = %08X, image (%d,%d) = %08X", x, y,
                          static_cast<unsigned>(pixel), sx, sy, static_cast<unsigned>(ImagePixel(image, sx, sy)));
            where = text;
            return false;
        }
    }
    return true;
}

// Saves the canvas as a straight-alpha PNG under MC_TEST_OUTPUT_DIR and returns the path written.
// Each channel is un-premultiplied with rounding, (c * 255 + a / 2) / a, and capped at 255. For
// example 0x80800080 gives (32640 + 64) / 128 = 255, which is 0x80FF00FF. Alpha 0 gives black.
std::string SaveCanvasPng(CDibCanvas& canvas, const char* fileName) {
    RgbaPicture picture;
    picture.width = canvas.Width();
    picture.height = canvas.Height();
    const uint32_t* pixels = canvas.Pixels();
    for (size_t i = 0; i < static_cast<size_t>(picture.width) * picture.height; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t a = p >> 24;
        uint32_t out = a << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = (p >> shift) & 0xFFu;
            out |= (a == 0 ? 0 : std::min<uint32_t>(255u, (c * 255u + a / 2) / a)) << shift;
        }
        picture.argb.push_back(out);
    }
    const std::vector<uint8_t> png = EncodePng(picture);
    const std::string path = std::string(MC_TEST_OUTPUT_DIR) + "/" + fileName;
    testsupport::WriteFileBytes(path, png);
    return path;
}
