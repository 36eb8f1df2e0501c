// The program icon as Windows reads it: resource 103 is compiled from
// resources/app.ico into this test. Every size the file is made for must be
// stored as its own image (LoadImageW would otherwise quietly scale another
// one), and the sizes the shell loads must come out as 32-bit icons with a
// transparent surround.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kIconResource = 103;
constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kPngWidthOffset = 16;  // IHDR data follows signature, length and type

struct Bytes {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

Bytes ResourceBytes(LPCWSTR name, LPCWSTR type) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return {};
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(module, found)};
}

uint32_t BigEndian32(const BYTE* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// The image the icon group picks for a size, and that image's own width.
struct StoredImage {
    Bytes bytes;
    bool png = false;
    int width = 0;
    int bitsPerPixel = 0;
};

bool FindStoredImage(int size, StoredImage& out) {
    Bytes group = ResourceBytes(MAKEINTRESOURCEW(kIconResource), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    if (!group.data) return false;
    int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group.data), TRUE, size, size, LR_DEFAULTCOLOR);
    if (id == 0) return false;
    out.bytes = ResourceBytes(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
    if (!out.bytes.data || out.bytes.size < sizeof(BITMAPINFOHEADER)) return false;
    out.png = std::memcmp(out.bytes.data, kPngSignature, sizeof kPngSignature) == 0;
    if (out.png) {
        out.width = int(BigEndian32(out.bytes.data + kPngWidthOffset));
        out.bitsPerPixel = 32;
        return true;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, out.bytes.data, sizeof header);
    if (header.biHeight != 2 * header.biWidth) return false;  // colour rows and mask rows
    out.width = header.biWidth;
    out.bitsPerPixel = header.biBitCount;
    return true;
}

// Alpha bytes of an icon's colour bitmap, read as top-down 32-bit rows.
std::vector<BYTE> IconAlpha(HICON icon, int& width, int& height) {
    ICONINFO info{};
    std::vector<BYTE> alpha;
    if (!GetIconInfo(icon, &info)) return alpha;
    BITMAP bitmap{};
    if (GetObjectW(info.hbmColor, sizeof bitmap, &bitmap)) {
        width = bitmap.bmWidth;
        height = bitmap.bmHeight;
        BITMAPINFO request{};
        request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        request.bmiHeader.biWidth = width;
        request.bmiHeader.biHeight = -height;
        request.bmiHeader.biPlanes = 1;
        request.bmiHeader.biBitCount = 32;
        request.bmiHeader.biCompression = BI_RGB;
        std::vector<DWORD> pixels(size_t(width) * height);
        HDC dc = GetDC(nullptr);
        if (GetDIBits(dc, info.hbmColor, 0, height, pixels.data(), &request, DIB_RGB_COLORS) == height)
            for (DWORD p : pixels) alpha.push_back(BYTE(p >> 24));
        ReleaseDC(nullptr, dc);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return alpha;
}

bool Contains(const std::vector<BYTE>& values, BYTE value) {
    for (BYTE v : values)
        if (v == value) return true;
    return false;
}

}  // namespace

TEST_CASE("icon 103 stores a 32-bit image of each of its sizes") {
    // (size, stored as PNG)
    const struct {
        int size;
        bool png;
    } cases[] = {{16, false}, {20, false}, {24, false}, {32, false}, {40, false}, {48, false}, {256, true}};
    for (const auto& c : cases) {
        CAPTURE(c.size);
        StoredImage image;
        REQUIRE(FindStoredImage(c.size, image));
        CHECK(image.width == c.size);
        CHECK(image.png == c.png);
        CHECK(image.bitsPerPixel == 32);
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image.bytes.data), image.bytes.size, TRUE, 0x00030000,
                                              c.size, c.size, LR_DEFAULTCOLOR);
        CHECK(icon != nullptr);
        if (icon) DestroyIcon(icon);
    }
}

TEST_CASE("the small and large system icons load with a transparent surround") {
    for (int metric : {SM_CXSMICON, SM_CXICON}) {
        const int size = GetSystemMetrics(metric);
        CAPTURE(size);
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, size, size, 0));
        REQUIRE(icon != nullptr);
        int width = 0, height = 0;
        std::vector<BYTE> alpha = IconAlpha(icon, width, height);
        DestroyIcon(icon);
        CHECK(width == size);
        CHECK(height == size);
        REQUIRE(alpha.size() == size_t(size) * size);
        CHECK(Contains(alpha, 0));
        CHECK(Contains(alpha, 255));
    }
}
