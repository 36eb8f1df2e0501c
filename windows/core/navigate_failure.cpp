/*
 * Decides which navigation statuses count as failures and turns them into text. Statuses with a
 * known text get it, non-negative statuses read as "HTTP n", and other negative HRESULTs are shown
 * in hexadecimal.
 */
#include "windows/core/navigate_failure.h"


namespace {

struct StatusText {
    uint32_t status;
    const wchar_t* text;
};

constexpr StatusText kStatusTexts[] = {
    {NavigateStatus::kCannotConnect, L"无法连接服务器"},
    {NavigateStatus::kConnectionTimeout, L"连接超时"},
    {NavigateStatus::kServerNotFound, L"找不到服务器"},
};

constexpr uint32_t kStopStatuses[] = {
    NavigateStatus::kAborted,         NavigateStatus::kCancelled,         NavigateStatus::kRedirecting,
    NavigateStatus::kTerminatedBind,  NavigateStatus::kResultDispatched,
};

// Reinterprets the bits, so negative HRESULTs compare equal to the unsigned constants.
uint32_t AsHresult(int32_t status) { return static_cast<uint32_t>(status); }

// Numbers are written here rather than with the printf family, whose
// implementation would be linked into the shell for these few texts.
CUIString Decimal(int64_t value) {
    // 24 characters hold the 19 digits of any int64, a sign and the terminator.
    wchar_t digits[24];
    wchar_t* at = digits + 24;
    *--at = L'\0';
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also handles the most negative int64, which gives 2^63.
    uint64_t rest = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--at = static_cast<wchar_t>(L'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) *--at = L'-';
    return CUIString(at);
}

CUIString Hexadecimal(uint32_t value) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    wchar_t text[] = L"0x00000000";
    // Fills the digits from the last one backwards; for example, 255 gives 0x000000FF.
    for (int i = 9; i >= 2; --i, value >>= 4) text[i] = kDigits[value & 0xF];
    return CUIString(text);
}

}  // namespace

bool IsReportedNavigateFailure(int32_t status) {
    // HTTP statuses from kFirstHttpFailure up are reported; smaller non-negative ones are not.
    if (status >= NavigateStatus::kFirstHttpFailure) return true;
    if (status >= 0) return false;
    // A negative status is reported unless it is one of the statuses that merely stop a
    // navigation.
    for (uint32_t stop : kStopStatuses) {
        if (AsHresult(status) == stop) return false;
    }
    return true;
}

CUIString NavigateFailureDetail(int32_t status) {
    for (const StatusText& known : kStatusTexts) {
        if (AsHresult(status) == known.status) return CUIString(known.text);
    }
    if (status >= 0) return CUIString(L"HTTP ") + Decimal(status);
    return Hexadecimal(AsHresult(status));
}

CUIString RetryCountdownText(int seconds) { return Decimal(seconds) + CUIString(L"秒后自动重试"); }
