// The game window's screenshots in process: F12 saves the page's area in
// Pictures\Vantrel and says so in a balloon of the notification-area icon
// with the file's name; a held key saves once; a file where the folder
// should be gives the failure balloon and nothing else. CTest runs these
// cases in the player prefix (cmake/player-prefix.sh), whose Pictures folder
// lies in the build tree; the first check makes sure of it.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/screenshot_folder.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/win32/message_loop.h"
#include "toolkit/win32/scoped_win.h"
#include "windows/play_frame.h"
#include "windows/screenshot.h"
#include "windows/tray_icon.h"

namespace {

constexpr wchar_t kGameAddress[] = L"http://127.0.0.1:1/start?client=pc";
// The build tree, as Wine names it.
constexpr wchar_t kBuildTree[] = MC_BUILD_TREE;
constexpr LPARAM kRepeat = LPARAM{1} << 30;

// Pictures\Vantrel, checked to lie in the build tree, with nothing in it.
std::wstring FreshFolder() { return screenshots::EmptiedFolder(kBuildTree, L"Vantrel"); }

using screenshots::FilesIn;

// F12 as the message loop sees it from the page's window; true when taken.
bool PressF12(HWND target, bool repeat) {
    MSG msg = {target, WM_KEYDOWN, VK_F12, 1 | (repeat ? kRepeat : 0), ::GetTickCount(), {0, 0}};
    return UIMessageLoop::Translate(&msg);
}

std::wstring BalloonTitle(GameWindow& game) { return game.Frame().GetTrayIcon().GetRecord().szInfoTitle; }
std::wstring BalloonText(GameWindow& game) { return game.Frame().GetTrayIcon().GetRecord().szInfo; }

}  // namespace

TEST_CASE("player screenshot: F12 saves the page in Pictures\\Vantrel and names the file in a balloon") {
    const std::wstring folder = FreshFolder();
    RecordedShellOpen recorded;
    GameWindow game(kGameAddress);
    const HWND page = PageWindow(game);
    PumpFor(200);
    CHECK(game.Frame().GetScreenshotFolder().empty());
    // Before anything is saved, a click on the icon's balloon opens nothing.
    CHECK(::SendMessageW(game.Handle(), WM_TRAYICON, 0, NIN_BALLOONUSERCLICK) == 1);
    CHECK(recorded.Opened().empty());

    CHECK(PressF12(page, false));
    std::vector<std::wstring> files = FilesIn(folder);
    REQUIRE(files.size() == 1);
    CHECK(BalloonTitle(game) == L"截图已保存");
    CHECK(BalloonText(game) == files[0]);
    CHECK(files[0].compare(0, 8, L"Vantrel ") == 0);
    CHECK(files[0].size() >= 27);
    CHECK(game.Frame().GetScreenshotFolder() == folder);
    CHECK(IsPlainFolder(folder));
    // A click on the balloon opens that folder in the file manager.
    CHECK(::SendMessageW(game.Handle(), WM_TRAYICON, 0, NIN_BALLOONUSERCLICK) == 1);
    CHECK(recorded.Opened() == std::vector<std::wstring>{L"explore " + folder});
    recorded.Opened().clear();

    // The key held down: its repeats are taken and save nothing.
    CHECK(PressF12(page, true));
    CHECK(PressF12(page, true));
    CHECK(FilesIn(folder).size() == 1);

    // Pressed again: another file, never the first one replaced; within
    // the same second it is numbered.
    const std::wstring first = files[0];
    CHECK(PressF12(page, false));
    files = FilesIn(folder);
    REQUIRE(files.size() == 2);
    const std::wstring second = BalloonText(game);
    CHECK(std::find(files.begin(), files.end(), first) != files.end());
    CHECK(std::find(files.begin(), files.end(), second) != files.end());
    CHECK(second != first);
    if (second.compare(0, first.size() - 4, first, 0, first.size() - 4) == 0)
        CHECK(second == first.substr(0, first.size() - 4) + L" (2).png");

    // Once a file stands where the folder was, a click opens nothing.
    REQUIRE(FreshFolder() == folder);
    {
        const ScopedKernelHandle file(NullIfInvalid(
            ::CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
        REQUIRE(file);
    }
    recorded.Opened().clear();
    CHECK(::SendMessageW(game.Handle(), WM_TRAYICON, 0, NIN_BALLOONUSERCLICK) == 1);
    CHECK(recorded.Opened().empty());
    ::DeleteFileW(folder.c_str());
}

TEST_CASE("player screenshot: a file in the folder's place gives the failure balloon and writes nothing") {
    const std::wstring folder = FreshFolder();
    {
        const ScopedKernelHandle file(NullIfInvalid(
            ::CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
        REQUIRE(file);
    }
    RecordedShellOpen recorded;
    GameWindow game(kGameAddress);
    CHECK(PressF12(PageWindow(game), false));
    CHECK(BalloonTitle(game) == L"截图未保存");
    CHECK(BalloonText(game) == L"无法写入图片文件夹");
    CHECK(game.Frame().GetScreenshotFolder().empty());
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    CHECK(attributes != INVALID_FILE_ATTRIBUTES);
    CHECK((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0);
    CHECK_FALSE(IsPlainFolder(folder));
    // A click on that balloon opens nothing and the game goes on.
    CHECK(::SendMessageW(game.Handle(), WM_TRAYICON, 0, NIN_BALLOONUSERCLICK) == 1);
    CHECK(recorded.Opened().empty());
    CHECK(::IsWindow(game.Handle()));
    ::DeleteFileW(folder.c_str());
}
