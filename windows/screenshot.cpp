/*
 * Captures a screen rectangle, encodes it as PNG and writes it into a game folder under the
 * Pictures known folder. SaveScreenshot reads the local time first, so the name is that of the
 * press. A failed capture or encoding leaves NotCaptured. After that, a failed Pictures lookup,
 * folder or file leaves NotWritten. Files are made with CREATE_NEW, so an existing file is never
 * overwritten.
 */
#include "windows/screenshot.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/png_encoder.h"
#include "toolkit/win32/scoped_win.h"
#include "windows/core/screenshot_name.h"

namespace {

// Files of one second beyond this many are not written.
constexpr int kMaxCopiesPerSecond = 100;

using ScopedTaskString = ScopedHandle<PWSTR, &::CoTaskMemFree>;

// The screen's pixels in `area`, 32 bits each, rows from the top.
bool CaptureScreen(const RECT& area, std::vector<uint8_t>& pixels, int& width, int& height) {
    width = area.right - area.left;
    height = area.bottom - area.top;
    // An empty or inverted rectangle fails before any GDI object is made.
    if (width <= 0 || height <= 0) return false;
    const ScopedWindowDC screen(nullptr);
    void* bits = nullptr;
    const ScopedBitmap bitmap = CreateTopDownDib(width, height, &bits);
    const ScopedMemoryDC memory(::CreateCompatibleDC(screen.Get()));
    if (!bitmap || !memory || bits == nullptr) return false;
    {
        const ScopedSelectObject selected(memory.Get(), bitmap.Get());
        // CAPTUREBLT: layered windows over the game are part of what the
        // player sees.
        if (!selected.IsSelected() ||
            !::BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY | CAPTUREBLT)) {
            return false;
        }
    }
    ::GdiFlush();
    // GdiFlush above lets BitBlt finish writing the DIB's memory before it is copied; a 1920x1080
    // area copies 1920*4*1080 = 8,294,400 bytes.
    const auto* first = static_cast<const uint8_t*>(bits);
    pixels.assign(first, first + static_cast<size_t>(width) * 4 * static_cast<size_t>(height));
    return true;
}

std::wstring PicturesFolder() {
    PWSTR path = nullptr;
    const HRESULT found = ::SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path);
    const ScopedTaskString owned(path);
    // The scoped owner frees the string whether or not the call succeeded; a failure gives an
    // empty path.
    return SUCCEEDED(found) && owned ? std::wstring(owned.Get()) : std::wstring();
}

// Makes the game's folder, or takes the one there; false when the name is
// taken by anything but a plain folder.
bool MakeFolder(const std::wstring& folder) {
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return true;
    // An existing name is used only if it is a directory that is not a reparse point.
    return ::GetLastError() == ERROR_ALREADY_EXISTS && IsPlainFolder(folder);
}

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so the bytes go in chunks of at most 1 GiB. A write of
        // zero bytes counts as failure, so the loop cannot spin.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// Writes `png` to a new file of the folder named for `moment`, numbered past
// the files of that second already there; the name, or "" when none could
// be written.
std::wstring WriteNewFile(const std::wstring& folder, const std::wstring& folderName,
                          const ScreenshotName::Moment& moment, const std::vector<uint8_t>& png) {
    // Numbers 1 to 100 are tried in order. For example, with copies 1 and 2 of that second
    // present, copy 3 is created.
    for (int copy = 1; copy <= kMaxCopiesPerSecond; ++copy) {
        const std::wstring name = ScreenshotName::FileName(folderName, moment, copy);
        const std::wstring path = folder + L"\\" + name;
        ScopedKernelHandle file(NullIfInvalid(
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
        if (!file) {
            const DWORD error = ::GetLastError();
            // Only a name already taken moves on to the next number; any other error gives up at
            // once.
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            return std::wstring();
        }
        const bool written = WriteAll(file.Get(), png);
        // The handle is closed before a partly written file is deleted.
        file.Reset();
        if (written) return name;
        ::DeleteFileW(path.c_str());
        return std::wstring();
    }
    return std::wstring();
}

ScreenshotName::Moment Now() {
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    return ScreenshotName::Moment{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace

// INVALID_FILE_ATTRIBUTES, as for a missing path, counts as not a folder.
bool IsPlainFolder(const std::wstring& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

ScreenshotResult SaveScreenshot(const RECT& area, const std::wstring& clientName) {
    ScreenshotResult result;
    const ScreenshotName::Moment moment = Now();
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> png;
    int width = 0;
    int height = 0;
    if (!CaptureScreen(area, pixels, width, height) || !EncodePng(pixels.data(), width, height, width * 4, png)) {
        return result;
    }
    // The picture exists from here on, so every later failure is NotWritten. The folder is filled
    // in once Pictures is known, even if making it then fails.
    result.status = ScreenshotResult::Status::NotWritten;
    const std::wstring pictures = PicturesFolder();
    const std::wstring folderName = ScreenshotName::FolderName(clientName);
    if (pictures.empty()) return result;
    result.folder = pictures + L"\\" + folderName;
    if (!MakeFolder(result.folder)) return result;
    result.fileName = WriteNewFile(result.folder, folderName, moment, png);
    if (!result.fileName.empty()) result.status = ScreenshotResult::Status::Saved;
    return result;
}
