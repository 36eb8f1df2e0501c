// The player's screenshots: what the screen shows of the game page, saved as
// a PNG in the player's Pictures folder, in a folder named after the game's
// client name (windows/core/screenshot_name.h says how the names are made
// safe): Pictures\Vantrel\Vantrel 2026-12-17 21-05-09.png, " (2)" for a
// second one in the same second. Nothing is ever replaced, and nothing is
// written outside that folder: a folder name that turns out to be a file,
// a link or a junction is not used.
#pragma once

#include <windows.h>

#include <string>

struct ScreenshotResult {
    enum class Status {
        Saved,        // the file is written
        NotCaptured,  // the screen could not be read (an empty area)
        NotWritten,   // the Pictures folder, the game's folder or the file could not be made
    };
    Status status = Status::NotCaptured;
    // The game's folder: where the file went, or where it would have gone.
    std::wstring folder;
    // The file's name in it, when saved.
    std::wstring fileName;
};

// Balloon texts of the notification-area icon after a screenshot.
constexpr const wchar_t* kScreenshotSavedTitle = L"截图已保存";
constexpr const wchar_t* kScreenshotFailedTitle = L"截图未保存";
constexpr const wchar_t* kScreenshotNotWrittenText = L"无法写入图片文件夹";
constexpr const wchar_t* kScreenshotNotCapturedText = L"无法读取游戏画面";

// Reads what the screen shows in `area` (screen coordinates) and saves it
// for the game `clientName`.
ScreenshotResult SaveScreenshot(const RECT& area, const std::wstring& clientName);

// Whether `folder` is still a folder of its own (not a file, link or
// junction put in its place), so that it may be opened.
bool IsPlainFolder(const std::wstring& folder);
