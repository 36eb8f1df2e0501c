/*
 * Checks which navigation statuses count as reported failures, the detail text for each, and the
 * retry countdown text. In these cases, a status of zero or above reads as an HTTP code and a
 * negative one as an HRESULT bit pattern. Every case checks both functions.
 */
#include <doctest/doctest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "windows/core/navigate_failure.h"

namespace {

// Reinterprets an HRESULT written as unsigned hex as the signed status the functions take, so
// 0x800C0004 becomes a negative int32_t.
int32_t Status(uint32_t hresult) { return static_cast<int32_t>(hresult); }

}  // namespace

TEST_CASE("a failed navigation is told in a few words, and a stopped one is not a failure") {
    struct Case {
        const char* label;
        int32_t status;
        bool reported;
        const wchar_t* detail;
    };
    // HTTP statuses are reported from 400 up, with no upper bound, so 600 counts. Three download
    // HRESULTs get words, and any other HRESULT shows as 0x plus eight upper-case hex digits.
    // Abort, cancel, a replaced binding, a redirect and a result dispatched elsewhere are not
    // reported, though each still has detail text. INT32_MIN is reported and printed as plain hex.
    const Case cases[] = {
        {"connection refused", Status(0x800C0004u), true, L"无法连接服务器"},
        {"connection timed out", Status(0x800C000Bu), true, L"连接超时"},
        {"unknown host", Status(0x800C0005u), true, L"找不到服务器"},
        {"another download failure", Status(0x800C0007u), true, L"0x800C0007"},
        {"a failure of another facility", Status(0x80070005u), true, L"0x80070005"},
        {"the lowest HTTP failure", 400, true, L"HTTP 400"},
        {"service unavailable", 503, true, L"HTTP 503"},
        {"an HTTP status past 599", 600, true, L"HTTP 600"},
        {"an HTTP redirect", 302, false, L"HTTP 302"},
        {"the last status below 400", 399, false, L"HTTP 399"},
        {"success", 0, false, L"HTTP 0"},
        {"aborted (E_ABORT)", Status(0x80004004u), false, L"0x80004004"},
        {"cancelled by Windows", Status(0x800704C7u), false, L"0x800704C7"},
        {"binding terminated: replaced by a new navigation", Status(0x800C0018u), false, L"0x800C0018"},
        {"result dispatched elsewhere", Status(0x800C0200u), false, L"0x800C0200"},
        {"redirecting", Status(0x800C0014u), false, L"0x800C0014"},
        {"the most negative status", INT32_MIN, true, L"0x80000000"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.label);
        CHECK(IsReportedNavigateFailure(c.status) == c.reported);
        CHECK(std::wstring(NavigateFailureDetail(c.status).GetData()) == c.detail);
    }
}

TEST_CASE("the countdown says how many seconds are left") {
    // The count is printed exactly as given, zero and negative numbers included, ahead of a fixed
    // suffix.
    const std::pair<int, const wchar_t*> cases[] = {
        {5, L"5秒后自动重试"}, {1, L"1秒后自动重试"}, {60, L"60秒后自动重试"}, {0, L"0秒后自动重试"}, {-3, L"-3秒后自动重试"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.first);
        CHECK(std::wstring(RetryCountdownText(c.first).GetData()) == c.second);
    }
}
