#include "config/launch_block.h"

#include <windows.h>

#include <climits>
#include <vector>

#include "toolkit/core/pe_image.h"

namespace {

constexpr DWORD kModulePathChars = 260;
const wchar_t kOpenErrorText[] = L"资源文件不存在，打开错误";
const wchar_t kMessageCaption[] = L"提示";

void ShowOpenError(const CUIString& path) {
    CUIString text(kOpenErrorText);
    text += path;
    MessageBoxW(nullptr, text, kMessageCaption, MB_OK);
}

}  // namespace

void GetModulePath(CUIString& path) {
    wchar_t buffer[kModulePathChars] = {};
    GetModuleFileNameW(nullptr, buffer, kModulePathChars);
    path = buffer;
}

uint32_t GetImageDataEnd() {
    // The loader maps the headers as one read-only region at the module's
    // base; the PE reader checks them within that region. Raw section data
    // is not part of the mapping, so only the headers are checked.
    const void* base = GetModuleHandleW(nullptr);
    MEMORY_BASIC_INFORMATION region = {};
    if (VirtualQuery(base, &region, sizeof region) == 0) return 0;
    const size_t mapped = region.RegionSize - (static_cast<const uint8_t*>(base) -
                                               static_cast<const uint8_t*>(region.BaseAddress));
    PeImageInfo info;
    if (ReadPeHeaders(static_cast<const uint8_t*>(base), mapped, info) != PeStatus::Ok) return 0;
    return info.dataEnd;
}

void ReadLaunchBlock(const CUIString& path, std::string& text) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowOpenError(path);
        return;
    }
    LARGE_INTEGER offset;
    offset.QuadPart = GetImageDataEnd();
    SetFilePointerEx(file, offset, nullptr, FILE_BEGIN);
    // Seek or read failures leave the buffer's zero bytes in place, so the
    // text is shorter or empty; nothing more needs to be known.
    uint8_t buffer[kLaunchBlockReadSize] = {};
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    text = LaunchBlockText(buffer, sizeof buffer);
    CloseHandle(file);
}

CUIString LaunchFieldToWide(const std::string& field) {
    if (field.empty() || field.size() > static_cast<size_t>(INT_MAX)) return CUIString();
    const int bytes = static_cast<int>(field.size());
    // Measured and converted with the same code page, so the result always
    // fits the buffer it is written into.
    const int units = MultiByteToWideChar(CP_ACP, 0, field.data(), bytes, nullptr, 0);
    if (units <= 0) return CUIString();
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    const int written = MultiByteToWideChar(CP_ACP, 0, field.data(), bytes, wide.data(), units);
    if (written <= 0) return CUIString();
    return CUIString(wide.data(), written);
}

bool ReadLaunchField(size_t n, CUIString& field) {
    CUIString path;
    GetModulePath(path);
    std::string text;
    ReadLaunchBlock(path, text);
    std::string narrow;
    if (!SelectLaunchField(text, n, narrow)) return false;
    field = LaunchFieldToWide(narrow);
    return true;
}
