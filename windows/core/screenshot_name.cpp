#include "windows/core/screenshot_name.h"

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

// `value` (not negative) in decimal, with zeros before it up to `width`
// digits. Written by hand: the printf family would add tens of kilobytes to
// the shell.
void AppendNumber(std::wstring& text, int value, size_t width) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + value % 10));
        value /= 10;
    } while (value > 0);
    if (digits.size() < width) text.append(width - digits.size(), L'0');
    text += digits;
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
    std::wstring name = folderName + L" ";
    AppendNumber(name, moment.year, 4);
    const int rest[] = {moment.month, moment.day, moment.hour, moment.minute, moment.second};
    const wchar_t before[] = {L'-', L'-', L' ', L'-', L'-'};
    for (size_t i = 0; i < 5; ++i) {
        name += before[i];
        AppendNumber(name, rest[i], 2);
    }
    if (copy >= 2) {
        name += L" (";
        AppendNumber(name, copy, 1);
        name += L")";
    }
    return name + L".png";
}

}  // namespace ScreenshotName
