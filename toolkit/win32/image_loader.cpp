#include "toolkit/win32/image_loader.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "toolkit/core/int_list.h"
#include "toolkit/core/pixels.h"
#include "toolkit/core/resample.h"
#include "toolkit/core/zip_archive.h"
#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/ui_process.h"
#include "toolkit/win32/skin_package.h"

namespace {

// Images decoded by this thread (see ImagesDecodedOnThisThread).
thread_local unsigned long t_imagesDecoded = 0;
// Parts this thread asked to resample (see ResamplesAskedOnThisThread).
thread_local unsigned long t_resamplesAsked = 0;

// Resource ids are 16-bit numbers.
constexpr int32_t kMaxResourceId = 0xFFFF;

bool IsEmptyText(const wchar_t* text) { return text == nullptr || text[0] == L'\0'; }

// The package entry `name`. Entry names are 8-bit, so the name is converted
// to the ANSI code page as it is.
bool ReadPackageEntry(CZipArchive* archive, const wchar_t* name, std::vector<uint8_t>& out) {
    if (archive == nullptr || std::wcslen(name) > CZipArchive::kMaxNameChars) return false;
    const int length = ::WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return false;
    std::vector<char> ansi(static_cast<size_t>(length));
    if (::WideCharToMultiByte(CP_ACP, 0, name, -1, ansi.data(), length, nullptr, nullptr) != length) return false;
    return archive->Extract(ansi.data(), kMaxImageFileBytes, out);
}

// The whole file `name`, relative to the current directory unless the name
// says otherwise.
bool ReadWholeFile(const wchar_t* name, std::vector<uint8_t>& out) {
    const ScopedKernelHandle file(NullIfInvalid(::CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file) return false;
    LARGE_INTEGER size = {};
    bool ok = ::GetFileSizeEx(file.Get(), &size) != FALSE && size.QuadPart > 0 &&
              static_cast<uint64_t>(size.QuadPart) <= kMaxImageFileBytes;
    if (ok) {
        out.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = ::ReadFile(file.Get(), out.data(), static_cast<DWORD>(out.size()), &read, nullptr) != FALSE &&
             read == out.size();
    }
    if (!ok) out.clear();
    return ok;
}

// Resource `id` (a name beginning with a digit) of type `type` in the
// toolkit's resource module.
bool ReadResource(const wchar_t* id, const wchar_t* type, std::vector<uint8_t>& out) {
    if (id[0] < L'0' || id[0] > L'9') return false;
    const int32_t number = ReadDecimal(id, nullptr);
    if (number > kMaxResourceId) return false;
    HMODULE module = UIProcess().ResourceModule();
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(number), type);
    if (found == nullptr) return false;
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0 || size > kMaxImageFileBytes) return false;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    out.assign(begin, begin + size);
    return true;
}

bool ReadImageBytes(const wchar_t* name, const wchar_t* resType, std::vector<uint8_t>& out) {
    if (!IsEmptyText(resType)) return ReadResource(name, resType, out);
    return ReadPackageEntry(UIProcess().skin.Archive(), name, out) || ReadWholeFile(name, out);
}

// A 32-bit top-down DIB section holding the decoded pixels, converted
// straight into the section's memory with `mask`; sets `alpha` as the
// conversion reports.
ScopedBitmap CreateTopDownBitmap(const RgbaImage& image, uint32_t mask, bool& alpha) {
    void* bits = nullptr;
    ScopedBitmap bitmap = CreateTopDownDib(image.width, image.height, &bits);
    if (!bitmap) return bitmap;
    // The core already checked that width * height fits and the decoder's
    // buffer holds that many pixels; the section has the same size.
    alpha = ConvertPixels(image.rgba.data(), static_cast<uint8_t*>(bits),
                          static_cast<size_t>(image.width) * static_cast<size_t>(image.height), mask);
    return bitmap;
}

// Decodes `bytes` and converts them into a new bitmap for `out`.
ImageLoadStatus MakeImageBitmap(const std::vector<uint8_t>& bytes, uint32_t mask, LoadedImageBitmap& out) {
    RgbaImage image;
    if (DecodeRgba(bytes.data(), bytes.size(), image) != ImageStatus::Ok) return ImageLoadStatus::NotDecodable;
    ++t_imagesDecoded;
    bool alpha = false;
    ScopedBitmap bitmap = CreateTopDownBitmap(image, mask, alpha);
    if (!bitmap) return ImageLoadStatus::NoBitmap;
    out.bitmap = std::move(bitmap);
    out.width = image.width;
    out.height = image.height;
    out.alpha = alpha;
    return ImageLoadStatus::Ok;
}

// The pixels of `image`, a 32-bit section; false for anything else. The
// rows are taken to run from the top down, as every bitmap made here does:
// GetObject does not tell (Wine reports every section's height as positive).
bool SectionView(HBITMAP image, PremultipliedView& view) {
    DIBSECTION section = {};
    if (!GetSection32(image, section)) return false;
    view = PremultipliedView{static_cast<const uint8_t*>(section.dsBm.bmBits), section.dsBm.bmWidth,
                             section.dsBm.bmHeight, static_cast<size_t>(section.dsBm.bmWidthBytes)};
    return true;
}

}  // namespace

unsigned long ImagesDecodedOnThisThread() { return t_imagesDecoded; }

unsigned long ResamplesAskedOnThisThread() { return t_resamplesAsked; }

ImageLoadStatus ResampleImageBitmap(HBITMAP image, const UIRect& source, const UISize& size, LoadedImageBitmap& out) {
    out = LoadedImageBitmap();
    ++t_resamplesAsked;
    PremultipliedView view;
    if (!SectionView(image, view)) return ImageLoadStatus::NoBitmap;
    // A part the resampler would refuse (too large a result or too much
    // working memory) costs no bitmap: a section of up to 64 MB is not made
    // only to be freed again.
    if (!ResampleAccepts(view.width, view.height, source, size.cx, size.cy)) return ImageLoadStatus::Refused;
    void* bits = nullptr;
    ScopedBitmap bitmap = CreateTopDownDib(size.cx, size.cy, &bits);
    if (!bitmap) return ImageLoadStatus::NoBitmap;
    ::GdiFlush();
    if (!ResamplePremultiplied(view, source, size.cx, size.cy, static_cast<uint8_t*>(bits),
                               static_cast<size_t>(size.cx) * kBytesPerPixel)) {
        return ImageLoadStatus::NoBitmap;
    }
    out.bitmap = std::move(bitmap);
    out.width = size.cx;
    out.height = size.cy;
    return ImageLoadStatus::Ok;
}

ImageLoadStatus ResampleImageInto(HBITMAP image, const UIRect& source, const UISize& size, uint8_t* out,
                                  size_t outStride) {
    ++t_resamplesAsked;
    PremultipliedView view;
    if (out == nullptr || !SectionView(image, view)) return ImageLoadStatus::NoBitmap;
    if (!ResampleAccepts(view.width, view.height, source, size.cx, size.cy)) return ImageLoadStatus::Refused;
    ::GdiFlush();
    return ResamplePremultiplied(view, source, size.cx, size.cy, out, outStride) ? ImageLoadStatus::Ok
                                                                                 : ImageLoadStatus::NoBitmap;
}

const char* DescribeImageLoadStatus(ImageLoadStatus status) {
    switch (status) {
    case ImageLoadStatus::Ok: return "loaded";
    case ImageLoadStatus::NoName: return "no image name";
    case ImageLoadStatus::NoBytes: return "no package entry, file or resource of that name";
    case ImageLoadStatus::NotDecodable: return "not a decodable image";
    case ImageLoadStatus::NoBitmap: return "the bitmap could not be made";
    case ImageLoadStatus::Refused: return "the part is not resampled at that size";
    }
    return "unknown status";
}

ImageLoadStatus LoadImageBitmap(const wchar_t* name, const wchar_t* resType, uint32_t mask,
                                LoadedImageBitmap& out) {
    out = LoadedImageBitmap();
    if (IsEmptyText(name)) return ImageLoadStatus::NoName;
    std::vector<uint8_t> bytes;
    if (!ReadImageBytes(name, resType, bytes)) return ImageLoadStatus::NoBytes;
    return MakeImageBitmap(bytes, mask, out);
}

ImageLoadStatus LoadPackageImageBitmap(CZipArchive& archive, const wchar_t* name, uint32_t mask,
                                       LoadedImageBitmap& out) {
    out = LoadedImageBitmap();
    if (IsEmptyText(name)) return ImageLoadStatus::NoName;
    std::vector<uint8_t> bytes;
    if (!ReadPackageEntry(&archive, name, bytes)) return ImageLoadStatus::NoBytes;
    return MakeImageBitmap(bytes, mask, out);
}
