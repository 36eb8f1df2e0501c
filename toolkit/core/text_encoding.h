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

// Writes the wide form of UTF-8 bytes to `out` up to the first zero byte (or
// the end) and returns the number of wide characters written. `out` must hold
// `size` characters: no text needs more wide characters than it has bytes.
size_t ConvertUtf8UntilZero(const uint8_t* bytes, size_t size, wchar_t* out);
std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

// The length of a wide text in UTF-16 units: a character beyond the Basic
// Multilingual Plane takes two (as it does on Windows already).
size_t Utf16Length(const std::wstring& wide);
