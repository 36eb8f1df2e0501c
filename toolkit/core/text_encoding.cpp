/*
 * Converts between UTF-8 bytes and the platform's wide strings, in both directions. Decoding goes
 * through ConvertUtf8, which copies runs of plain ASCII found by PlainAsciiRun and passes every
 * other byte to DecodeOne and then PutCodePoint. A zero byte either ends the text or is kept as
 * L'\0'. Encoding joins surrogate pairs and writes each code point with AppendUtf8. Ill-formed
 * input in either direction becomes U+FFFD rather than failing.
 */
#include "toolkit/core/text_encoding.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Decodes one code point at bytes[i]; returns the number of bytes it used.
size_t DecodeOne(const uint8_t* bytes, size_t size, size_t i, uint32_t& cp) {
    const uint8_t b0 = bytes[i];
    size_t length;
    uint32_t minimum;
    // Only bytes of 0x80 and above reach here, because ConvertUtf8 handles ASCII and zero first.
    // Bytes 0x80 to 0xBF cannot start a sequence, and 0xC0 or 0xC1 could only start an overlong
    // two-byte one.
    if (b0 < 0xC2) { cp = kReplacement; return 1; }  // stray continuation or overlong lead
    if (b0 < 0xE0) { length = 2; minimum = 0x80; cp = b0 & 0x1F; }
    else if (b0 < 0xF0) { length = 3; minimum = 0x800; cp = b0 & 0x0F; }
    else if (b0 < 0xF5) { length = 4; minimum = 0x10000; cp = b0 & 0x07; }
    else { cp = kReplacement; return 1; }
    // Each failure uses up one byte, so the following byte is examined afresh: E2 82 41 gives
    // U+FFFD, U+FFFD, 'A'.
    if (size - i < length) { cp = kReplacement; return 1; }
    for (size_t k = 1; k < length; ++k) {
        if (!IsContinuation(bytes[i + k])) { cp = kReplacement; return 1; }
        cp = (cp << 6) | (bytes[i + k] & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 decodes to 0, below the 0x800 minimum), values past
    // U+10FFFF from F4 leads, and surrogate values.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { cp = kReplacement; return 1; }
    return length;
}

// Writes one code point; returns the number of wide characters written.
size_t PutCodePoint(uint32_t cp, wchar_t* out) {
    // With a 2-byte wchar_t, a code point above the Basic Multilingual Plane becomes a surrogate
    // pair: U+1F600 minus 0x10000 is 0xF600, giving 0xD83D then 0xDE00.
    if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
        cp -= 0x10000;
        out[0] = static_cast<wchar_t>(0xD800 + (cp >> 10));
        out[1] = static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        return 2;
    }
    out[0] = static_cast<wchar_t>(cp);
    return 1;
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

// Length of the run of ASCII bytes other than zero at the start of `bytes`.
size_t PlainAsciiRun(const uint8_t* bytes, size_t size) {
    size_t run = 0;
    const uint64_t highBits = 0x8080808080808080ull;
    while (size - run >= 8) {
        uint64_t word;
        std::memcpy(&word, bytes + run, 8);
        // Nonzero when some byte of the word is zero. The word loop skips only whole words of
        // plain ASCII; the byte loop below then finds exactly where the run ends.
        const bool hasZero = ((word - 0x0101010101010101ull) & ~word & highBits) != 0;
        if ((word & highBits) != 0 || hasZero) break;
        run += 8;
    }
    while (run < size && bytes[run] != 0 && bytes[run] < 0x80) ++run;
    return run;
}

// The one conversion loop; with stopAtZero it ends at the first zero byte.
size_t ConvertUtf8(const uint8_t* bytes, size_t size, wchar_t* out, bool stopAtZero) {
    size_t written = 0;
    size_t i = 0;
    while (i < size) {
        // Runs of ASCII are by far the most common input; widening a run is
        // a plain loop the compiler vectorises.
        const size_t run = PlainAsciiRun(bytes + i, size - i);
        for (size_t k = 0; k < run; ++k) out[written + k] = static_cast<wchar_t>(bytes[i + k]);
        written += run;
        i += run;
        if (i >= size) break;
        if (bytes[i] == 0) {
            if (stopAtZero) break;
            out[written++] = L'\0';
            ++i;
            continue;
        }
        uint32_t cp;
        // Each byte used here adds at most one wide character, and a 4-byte sequence adds at most
        // two, so the output never grows past the input's byte count.
        i += DecodeOne(bytes, size, i, cp);
        written += PutCodePoint(cp, out + written);
    }
    return written;
}

}  // namespace

size_t ConvertUtf8UntilZero(const uint8_t* bytes, size_t size, wchar_t* out) {
    return ConvertUtf8(bytes, size, out, true);
}

void AppendUtf8AsWide(const uint8_t* bytes, size_t size, std::vector<wchar_t>& out) {
    const size_t start = out.size();
    // Grows by one wide character per byte, the most the text can need, then shrinks to what
    // ConvertUtf8 wrote.
    out.resize(start + size);
    out.resize(start + ConvertUtf8(bytes, size, out.data() + start, false));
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
        // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size()) {
            uint32_t low = static_cast<uint32_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Unpaired surrogates and values past U+10FFFF, which a 4-byte wchar_t can hold, are
        // written as U+FFFD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        AppendUtf8(cp, out);
    }
    return out;
}

size_t Utf16Length(const std::wstring& wide) {
#if WCHAR_MAX <= 0xFFFF
    // Wide text is UTF-16 already (Windows): its length is the answer.
    return wide.size();
#else
    size_t units = 0;
    for (wchar_t c : wide) units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
#endif
}
