/*
 * Reads numbers by hand rather than through the C library's conversions: ReadDecimal underlies the
 * list, rectangle, size and single-number readers, while booleans and colours have their own
 * rules. Each public reader treats a null text as empty.
 */
#include "toolkit/core/int_list.h"

#include <cstdint>

namespace {

bool IsCSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

int32_t ReadDecimal(const wchar_t* text, const wchar_t** end) {
    const wchar_t* p = text;
    while (IsCSpace(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        negative = *p == L'-';
        ++p;
    }
    if (!(*p >= L'0' && *p <= L'9')) {
        // No digits: nothing is consumed, not even the white space or the sign.
        if (end) *end = text;
        return 0;
    }
    // Accumulate the magnitude with saturation just past the 32-bit range.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        // Digits stop counting once the magnitude passes the limit, so it stays below about 2.2e10
        // and the int64 never overflows: "99999999999" reads 2147483647, and "-2147483648" reads
        // exactly the minimum.
        if (value <= limit) value = value * 10 + (*p - L'0');
    }
    if (value > limit) value = limit;
    if (end) *end = p;
    return static_cast<int32_t>(negative ? -value : value);
}

void ParseIntList(const wchar_t* text, int32_t* out, int count) {
    const wchar_t* p = text ? text : L"";
    for (int i = 0; i < count; ++i) {
        // A run of separators yields zeros: in "1,,2" the second read meets ",", consumes nothing
        // and gives 0, then that comma is skipped, so the values are 1, 0, 2.
        out[i] = ReadDecimal(p, &p);
        // Exactly one separator character of any kind, but never the terminator.
        if (i + 1 < count && *p != L'\0') ++p;
    }
}

int32_t ParseNumber(const wchar_t* text) {
    return text ? ReadDecimal(text, nullptr) : 0;
}

bool ParseBool(const wchar_t* text) {
    if (!text) return false;
    const wchar_t* expected = L"true";
    for (; *expected != L'\0'; ++text, ++expected) {
        if (*text != *expected) return false;
    }
    return *text == L'\0';
}

uint32_t ParseColor(const wchar_t* text) {
    if (!text) return 0;
    const wchar_t* p = text;
    if (*p == L'#') ++p;
    // From here the rules of wcstoul in base 16.
    while (IsCSpace(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        negative = *p == L'-';
        ++p;
    }
    // The "0x" prefix is skipped only when a hex digit follows, so "0x" alone reads its "0", stops
    // at "x" and gives 0.
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && HexValue(p[2]) >= 0) p += 2;
    uint64_t value = 0;
    bool overflow = false;
    for (int digit; (digit = HexValue(*p)) >= 0; ++p) {
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull) { overflow = true; value = 0xFFFFFFFFull; }
    }
    // Too many digits give 0xFFFFFFFF whatever the sign; otherwise a minus sign negates modulo
    // 2^32, so "-1" reads 0xFFFFFFFF.
    if (overflow) return 0xFFFFFFFFu;
    uint32_t result = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - result) : result;
}

UIRect ParseRect(const wchar_t* text) {
    int32_t v[4] = {};
    ParseIntList(text, v, 4);
    return UIRect{v[0], v[1], v[2], v[3]};
}

UISize ParseSize(const wchar_t* text) {
    int32_t v[2] = {};
    ParseIntList(text, v, 2);
    return UISize{v[0], v[1]};
}
