// Loading one image for a window's image cache: the bytes come from the skin
// package, a file, or a resource of the toolkit's resource module; the core
// decodes and premultiplies them; the result becomes a 32-bit top-down DIB
// section (blue, green, red, alpha in memory, colour premultiplied).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/win32/scoped_win.h"

// Largest image file or entry read, in bytes. The decoder refuses images of
// more pixels than it allows anyway; this bounds the read before decoding.
constexpr size_t kMaxImageFileBytes = size_t(64) << 20;

enum class ImageLoadStatus {
    Ok,
    NoName,        // the name is empty
    NoBytes,       // no package entry, file or resource gave any bytes
    NotDecodable,  // the bytes are not an image the decoder reads, or too large
    NoBitmap,      // the system could not make the bitmap, or the resample failed
    Refused,       // the resampler does not take the part at that size (ResampleAccepts)
};

// Text for a status.
const char* DescribeImageLoadStatus(ImageLoadStatus status);

struct LoadedImageBitmap {
    ScopedBitmap bitmap;        // empty unless the load succeeded
    int width = 0;
    int height = 0;
    bool alpha = false;         // some pixel is not opaque, or the mask matched
};

// Loads the image `name`:
// - without a resource type (null or empty): the skin package entry of that
//   name (converted to the ANSI code page; names of more than
//   CZipArchive::kMaxNameChars characters are never found); when there is no
//   such entry, it is empty or does not inflate, the file of that very name
//   relative to the current directory, read whole;
// - with a resource type: a name beginning with a digit is the integer id of
//   a resource of that type in the toolkit's resource module (UIProcess().ResourceModule()); any other
//   name finds nothing.
// The bytes are decoded to four channels and converted with `mask` (see
// ConvertRgbaToPremultipliedBgra). On failure `out` is left empty.
ImageLoadStatus LoadImageBitmap(const wchar_t* name, const wchar_t* resType, uint32_t mask,
                                LoadedImageBitmap& out);

// The part `source` of `image` (a 32-bit top-down DIB section of
// premultiplied pixels, as loaded above) resampled to `size` into a new
// bitmap of the same kind (see ResamplePremultiplied). `out.alpha` is left
// false: the part is drawn as its image is. A part the resampler does not
// take (ResampleAccepts) is refused before any bitmap is made. On failure
// `out` is left empty.
ImageLoadStatus ResampleImageBitmap(HBITMAP image, const UIRect& source, const UISize& size, LoadedImageBitmap& out);

// The same part written straight into `out`, rows `outStride` bytes apart
// (another section's pixels, for one): no bitmap is made. Refused, writing
// nothing, where ResampleImageBitmap would refuse.
ImageLoadStatus ResampleImageInto(HBITMAP image, const UIRect& source, const UISize& size, uint8_t* out,
                                  size_t outStride);

// How many parts the calling thread has asked ResampleImageBitmap or
// ResampleImageInto for, made or refused.
unsigned long ResamplesAskedOnThisThread();

class CZipArchive;

// How many images the calling thread has decoded so far, through
// LoadImageBitmap or LoadPackageImageBitmap. Decoding is the costly part of a load; the count
// shows which thread paid for an image, the window's or a prefetch worker.
unsigned long ImagesDecodedOnThisThread();

// Loads the image `name` as above, from the entry of that name in `archive`
// only (no file, no resource). Safe on any thread that owns `archive`.
ImageLoadStatus LoadPackageImageBitmap(CZipArchive& archive, const wchar_t* name, uint32_t mask,
                                       LoadedImageBitmap& out);
