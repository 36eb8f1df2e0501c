// Conversions between UTF-8 and the platform's wide strings (UTF-16 on
// Windows, UTF-32 elsewhere). Malformed UTF-8 never fails: each bad byte
// becomes U+FFFD, as the system's own converter does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Appends the wide form of `size` UTF-8 bytes to `out`.
void AppendUtf8AsWide(const uint8_t* bytes, size_t size, std::vector<wchar_t>& out);
std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);
