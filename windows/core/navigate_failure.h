// What a failed navigation of a browser means to the player: whether it
// warrants the shell's own error panel, and the panel's texts: what
// happened, the failure in a few words, and the wait for the next try.
// The status is the one the browser reports with NavigateError: an HTTP
// status (400 and above are failures) or an HRESULT of the download layer.
#pragma once

#include <cstdint>

#include "toolkit/core/ui_string.h"

namespace NavigateStatus {
// Download-layer statuses with a text of their own.
constexpr uint32_t kCannotConnect = 0x800C0004u;     // the server refused or did not answer
constexpr uint32_t kServerNotFound = 0x800C0005u;    // the host name did not resolve
constexpr uint32_t kConnectionTimeout = 0x800C000Bu;
// Statuses of a navigation that was stopped or replaced, not of one that failed.
constexpr uint32_t kAborted = 0x80004004u;           // E_ABORT
constexpr uint32_t kCancelled = 0x800704C7u;         // ERROR_CANCELLED as an HRESULT
constexpr uint32_t kRedirecting = 0x800C0014u;
constexpr uint32_t kTerminatedBind = 0x800C0018u;
constexpr uint32_t kResultDispatched = 0x800C0200u;
// The lowest HTTP status that is a failure.
constexpr int32_t kFirstHttpFailure = 400;
}  // namespace NavigateStatus

// What the panel says happened.
constexpr wchar_t kNavigateFailedText[] = L"网络连接失败，请检查网络后重试";
// The countdown's text while a try is under way.
constexpr wchar_t kRetryingText[] = L"正在重试…";

// True when a navigation that ended with `status` failed in a way the
// player should be told of: any failure HRESULT but those of a cancelled or
// replaced navigation, and HTTP statuses of 400 and above.
bool IsReportedNavigateFailure(int32_t status);

// The failure in short: "无法连接服务器", "连接超时", "找不到服务器",
// "HTTP 503" for an HTTP status, and the status in hexadecimal
// ("0x800C0007") otherwise.
CUIString NavigateFailureDetail(int32_t status);

// The wait before the next try, "5秒后自动重试".
CUIString RetryCountdownText(int seconds);
