/*
 * Derives the @2x name from a 1x skin image name and back by string work alone, and decides from a
 * display scale's DPI whether @2x art is used. Suffixes match with ASCII letters folded, and each
 * result keeps the extension exactly as the input wrote it.
 */
#include "toolkit/core/image_variants.h"

#include <cwchar>

namespace {

constexpr wchar_t kPngExtension[] = L".png";
constexpr int kPngExtensionLength = 4;
constexpr wchar_t kTwiceSizeMark[] = L"@2x";
constexpr int kTwiceSizeMarkLength = 3;
// Variants are used from this DPI on (150%).
constexpr int32_t kTwiceSizeFromDpi = UIScale::kBaseDpi * 3 / 2;

wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Whether `text` of `length` characters ends with `suffix` (ASCII letters in any case).
bool EndsWith(const wchar_t* text, int length, const wchar_t* suffix, int suffixLength) {
    if (length < suffixLength) return false;
    for (int i = 0; i < suffixLength; ++i) {
        if (LowerAscii(text[length - suffixLength + i]) != LowerAscii(suffix[i])) return false;
    }
    return true;
}

}  // namespace

CUIString TwiceSizeName(const wchar_t* name) {
    if (name == nullptr) return CUIString();
    const int length = static_cast<int>(std::wcslen(name));
    // At least one character must stand before ".png", so ".png" alone has no variant;
    // "close_n.png" (length 11) gives a stem of 7 characters, "close_n".
    if (length <= kPngExtensionLength || !EndsWith(name, length, kPngExtension, kPngExtensionLength)) return CUIString();
    const int stem = length - kPngExtensionLength;
    if (EndsWith(name, stem, kTwiceSizeMark, kTwiceSizeMarkLength)) return CUIString();
    CUIString twice(name, stem);
    twice += kTwiceSizeMark;
    twice += name + stem;
    return twice;
}

CUIString SingleSizeName(const wchar_t* name) {
    if (name == nullptr) return CUIString();
    const int length = static_cast<int>(std::wcslen(name));
    if (!EndsWith(name, length, kPngExtension, kPngExtensionLength)) return CUIString();
    const int stem = length - kPngExtensionLength;
    if (stem <= kTwiceSizeMarkLength || !EndsWith(name, stem, kTwiceSizeMark, kTwiceSizeMarkLength)) return CUIString();
    CUIString single(name, stem - kTwiceSizeMarkLength);
    single += name + stem;
    return single;
}

bool UsesTwiceSizeArt(const UIScale& scale) { return scale.Dpi() >= kTwiceSizeFromDpi; }
