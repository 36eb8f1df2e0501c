#include "windows/core/new_window_rule.h"

#include <cwchar>

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsSchemeCharacter(wchar_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == L'+' || c == L'-' || c == L'.'; }
wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// True when the `length` characters at `text` are `lower` in any ASCII letter case.
bool SameLetters(const wchar_t* text, size_t length, const wchar_t* lower) {
    if (std::wcslen(lower) != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (AsciiLower(text[i]) != lower[i]) return false;
    return true;
}

// Characters a default browser's command line could split or act on: a
// quote ends the argument, a backslash can escape the quote after it.
bool IsUnsafeCharacter(wchar_t c) { return c <= L' ' || c == 0x7F || c == L'"' || c == L'\\'; }

}  // namespace

bool IsWebAddress(const wchar_t* address) {
    if (address == nullptr || !IsAsciiLetter(address[0])) return false;
    size_t scheme = 1;
    while (IsSchemeCharacter(address[scheme])) ++scheme;
    if (address[scheme] != L':') return false;
    if (!SameLetters(address, scheme, L"http") && !SameLetters(address, scheme, L"https")) return false;
    const wchar_t* rest = address + scheme + 1;
    if (rest[0] != L'/' || rest[1] != L'/') return false;
    const wchar_t host = rest[2];
    if (host == L'\0' || host == L'/' || host == L'?' || host == L'#') return false;
    for (const wchar_t* c = address; *c != L'\0'; ++c)
        if (IsUnsafeCharacter(*c)) return false;
    return true;
}

NewWindowAction DecideNewWindow(bool handsOff, const wchar_t* address, uint32_t flags) {
    if (handsOff) return NewWindowAction::HandOff;
    if ((flags & kNewWindowUserInitiated) != 0 && IsWebAddress(address)) return NewWindowAction::OpenInBrowser;
    return NewWindowAction::Drop;
}
