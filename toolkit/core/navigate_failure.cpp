/*
 * Decides which navigation statuses count as reported failures, and turns a status into a short
 * text. Statuses at or above the first HTTP failure count, other non-negative ones don't, and
 * negative ones do unless they are stop statuses. The detail is a known text, else "HTTP n" or
 * eight hex digits.
 */
#include "toolkit/core/navigate_failure.h"

#include <cstdio>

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

// Reinterprets the bits so a negative status compares equal to its unsigned constant; -1 becomes
// 0xFFFFFFFF.
uint32_t AsHresult(int32_t status) { return static_cast<uint32_t>(status); }

}  // namespace

bool IsReportedNavigateFailure(int32_t status) {
    if (status >= NavigateStatus::kFirstHttpFailure) return true;
    if (status >= 0) return false;
    for (uint32_t stop : kStopStatuses) {
        if (AsHresult(status) == stop) return false;
    }
    return true;
}

CUIString NavigateFailureDetail(int32_t status) {
    for (const StatusText& known : kStatusTexts) {
        if (AsHresult(status) == known.status) return CUIString(known.text);
    }
    // Holds "HTTP " plus any int, or "0x" plus eight digits.
    wchar_t text[24] = {};
    if (status >= 0) {
        std::swprintf(text, sizeof(text) / sizeof(text[0]), L"HTTP %d", static_cast<int>(status));
    } else {
        std::swprintf(text, sizeof(text) / sizeof(text[0]), L"0x%08X", static_cast<unsigned>(AsHresult(status)));
    }
    return CUIString(text);
}
