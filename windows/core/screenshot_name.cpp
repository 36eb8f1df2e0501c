#include "windows/core/screenshot_name.h"

#include <cstdio>

namespace ScreenshotName {

namespace {

bool IsForbidden(wchar_t c) {
    if (c < 0x20) return true;
    for (const wchar_t* f = L"<>:\"/\\|?*"; *f != L'\0'; ++f)
        if (c == *f) return true;
    return false;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool SameName(const std::wstring& text, const wchar_t* name) {
    size_t i = 0;
    for (; i < text.size() && name[i] != L'\0'; ++i)
        if (AsciiUpper(text[i]) != name[i]) return false;
    return i == text.size() && name[i] == L'\0';
}

// The digits Windows accepts after COM and LPT: 0 to 9 and the
// superscripts one, two and three.
bool IsDeviceDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || c == 0x00B9 || c == 0x00B2 || c == 0x00B3; }

// Whether Windows opens a device for this name: it looks at the part before
// the first dot, without the spaces that end it.
bool IsDeviceName(const std::wstring& name) {
    std::wstring base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (SameName(base, device)) return true;
    if (base.size() != 4 || !IsDeviceDigit(base[3])) return false;
    const std::wstring stem = base.substr(0, 3);
    return SameName(stem, L"COM") || SameName(stem, L"LPT");
}

void DropTrailingDotsAndSpaces(std::wstring& name) {
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
}

}  // namespace

std::wstring FolderName(const std::wstring& clientName) {
    std::wstring name;
    for (size_t i = 0; i < clientName.size() && name.size() < kMaxFolderLength; ++i) {
        const wchar_t c = clientName[i];
        // A pair of surrogates is kept whole or not at all.
        if (IsHighSurrogate(c) && name.size() + 1 == kMaxFolderLength) break;
        name += IsForbidden(c) ? L'_' : c;
    }
    DropTrailingDotsAndSpaces(name);
    if (name.empty()) return kFallbackFolder;
    if (IsDeviceName(name)) name.insert(0, 1, L'_');
    return name;
}

std::wstring FileName(const std::wstring& folderName, const Moment& moment, int copy) {
    wchar_t stamp[64] = {};
    std::swprintf(stamp, sizeof(stamp) / sizeof(stamp[0]), L" %04d-%02d-%02d %02d-%02d-%02d", moment.year, moment.month,
                  moment.day, moment.hour, moment.minute, moment.second);
    std::wstring name = folderName + stamp;
    if (copy >= 2) name += L" (" + std::to_wstring(copy) + L")";
    return name + L".png";
}

}  // namespace ScreenshotName
