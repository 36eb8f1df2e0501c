// Feeds arbitrary wide text as a client name to the screenshot folder
// naming: the folder name is always one usable name, never a path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "windows/core/screenshot_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring clientName;
    for (size_t i = 0; i + 1 < size; i += 2) clientName.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    const std::wstring folder = ScreenshotName::FolderName(clientName);
    if (folder.empty() || folder.size() > ScreenshotName::kMaxFolderLength + 1) std::abort();
    if (folder.back() == L'.' || folder.back() == L' ') std::abort();
    for (wchar_t c : folder)
        if (c < 0x20 || std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos) std::abort();
    const std::wstring file = ScreenshotName::FileName(folder, ScreenshotName::Moment{2026, 12, 17, 21, 5, 9}, 2);
    if (file.compare(0, folder.size(), folder) != 0) std::abort();
    return 0;
}
