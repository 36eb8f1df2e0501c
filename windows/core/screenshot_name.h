// Where the player's screenshots go, as names: a folder named after the
// game's client name inside the Pictures folder, and in it one file per
// screenshot named after the folder and the moment it was taken,
// "Vantrel 2026-12-17 21-05-09.png".
//
// The client name comes from the operator's settings and may hold anything:
// the folder name made from it is always one usable name inside the
// Pictures folder, never a path. Characters that file names may not hold
// (control characters, < > : " / \ | ? *) become "_", so no separator,
// drive or stream name survives; trailing dots and spaces, which Windows
// drops, are dropped ("." and ".." become nothing); a name that is then
// empty becomes kFallbackFolder, and one that Windows takes for a device
// (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, with any extension)
// gets a "_" in front. Long names are cut to kMaxFolderLength.
#pragma once

#include <string>

namespace ScreenshotName {

constexpr const wchar_t* kFallbackFolder = L"Screenshots";
// UTF-16 units of a folder name at most: the file name repeats it, and the
// whole path stays well within the usual 260-character limit.
constexpr size_t kMaxFolderLength = 64;

// The folder name for a client name.
std::wstring FolderName(const std::wstring& clientName);

// The local time a screenshot is taken, as the file name writes it.
struct Moment {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;  // 0 to 23
    int minute = 0;
    int second = 0;
};

// "FOLDER YYYY-MM-DD HH-MM-SS.png" for the first screenshot of a second;
// the n-th (n >= 2) gets " (n)" before ".png".
std::wstring FileName(const std::wstring& folderName, const Moment& moment, int copy);

}  // namespace ScreenshotName
