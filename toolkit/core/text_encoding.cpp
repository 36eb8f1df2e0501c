#include "toolkit/core/text_encoding.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Decodes one code point at bytes[i]; returns the number of bytes it used.
size_t DecodeOne(const uint8_t* bytes, size_t size, size_t i, uint32_t& cp) {
    const uint8_t b0 = bytes[i];
    size_t length;
    uint32_t minimum;
    if (b0 < 0xC2) { cp = kReplacement; return 1; }  // stray continuation or overlong lead
    if (b0 < 0xE0) { length = 2; minimum = 0x80; cp = b0 & 0x1F; }
    else if (b0 < 0xF0) { length = 3; minimum = 0x800; cp = b0 & 0x0F; }
    else if (b0 < 0xF5) { length = 4; minimum = 0x10000; cp = b0 & 0x07; }
    else { cp = kReplacement; return 1; }
    if (size - i < length) { cp = kReplacement; return 1; }
    for (size_t k = 1; k < length; ++k) {
        if (!IsContinuation(bytes[i + k])) { cp = kReplacement; return 1; }
        cp = (cp << 6) | (bytes[i + k] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { cp = kReplacement; return 1; }
    return length;
}

void AppendCodePoint(uint32_t cp, std::vector<wchar_t>& out) {
    if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}

void AppendUtf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

void AppendUtf8AsWide(const uint8_t* bytes, size_t size, std::vector<wchar_t>& out) {
    out.reserve(out.size() + size);
    size_t i = 0;
    while (i < size) {
        // Runs of ASCII are by far the most common input.
        if (bytes[i] < 0x80) {
            out.push_back(static_cast<wchar_t>(bytes[i]));
            ++i;
            continue;
        }
        uint32_t cp;
        i += DecodeOne(bytes, size, i, cp);
        AppendCodePoint(cp, out);
    }
}

std::wstring Utf8ToWide(const std::string& utf8) {
    std::vector<wchar_t> wide;
    AppendUtf8AsWide(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), wide);
    return std::wstring(wide.begin(), wide.end());
}

std::string WideToUtf8(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t cp = static_cast<uint32_t>(wide[i]);
        if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size()) {
            uint32_t low = static_cast<uint32_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        AppendUtf8(cp, out);
    }
    return out;
}
