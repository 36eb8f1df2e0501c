// The player's keys of the real shell, pressed as a keyboard does (SendInput
// to the window with the focus) from this other process: full screen (F11),
// screenshots (F12) and the boss key, at the display's DPI that
// cmake/dpi-run.sh gives the player prefix (tests/support/dpi_run.h). The
// browsers are the scripted stand-in (tests/standin), which paints a known
// colour and text.
//
// The player prefix is made with a HOME inside the build tree, and its
// Pictures folder points into that HOME (cmake/player-prefix.sh): the
// screenshots these tests make stay in the build tree. The first check of
// the screenshot tests makes sure of it.
#include <doctest/doctest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/doctest_strings.h"
#include "tests/support/dpi_run.h"
#include "tests/support/screenshot_folder.h"
#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"
#include "toolkit/core/pixels.h"
#include "toolkit/win32/scoped_win.h"

using namespace systest;

namespace {

const wchar_t kShell[] = MC_HANDOFF_SHELL_EXE;
const wchar_t kPageNavigation[] = L"go http://127.0.0.1:9/start?client=pc&server=1";
// The build tree, as Wine names it: nothing may be written outside it.
const wchar_t kBuildTree[] = MC_BUILD_TREE;
constexpr uint32_t kStandInPageColour = 0xF4F1E8;
constexpr DWORD kWaitMs = 15000;
constexpr UINT kTrayCallback = WM_USER + 1;

RECT WindowRect(HWND window) {
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    return rc;
}

bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

MONITORINFO MonitorOf(HWND window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    REQUIRE(::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
    return monitor;
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = kWaitMs) {
    for (DWORD waited = 0; !done(); waited += 50) {
        if (waited >= timeoutMs) return false;
        Pause(50);
    }
    return true;
}

// `key` pressed and released with the modifiers held around it, as a
// player's keyboard sends them to the window with the focus.
void Press(std::vector<WORD> modifiers, WORD key) { REQUIRE(PressKeys(key, modifiers)); }

void PressBossKey() { Press({VK_MENU, VK_SHIFT}, 'Q'); }

// The shown windows of a process.
std::vector<HWND> ShownWindows(DWORD process) {
    std::vector<HWND> shown;
    for (HWND window : FindWindows(process))
        if (::IsWindowVisible(window)) shown.push_back(window);
    std::sort(shown.begin(), shown.end());
    return shown;
}

// What the page shows of the game window: the stand-in's window, in the
// game window's client coordinates.
RECT PageRect(HWND game, HWND page) {
    RECT rc = WindowRect(page);
    ::MapWindowPoints(nullptr, game, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

RECT ClientRect(HWND window) {
    RECT rc = {};
    ::GetClientRect(window, &rc);
    return rc;
}

// A shell handed off to its game window, maximised; the game page has
// completed a titled document and has the focus.
struct Game : StartedShell {
    HWND game = nullptr;
    HWND page = nullptr;

    Game() : StartedShell(kShell, false) {
        game = HandOffThroughPage(process, kPageNavigation);
        REQUIRE(game != nullptr);
        page = WaitStandIn(game);
        REQUIRE(page != nullptr);
        REQUIRE(WaitPainted(game));
        REQUIRE(standin::Complete(page, L"Battle of the Isles"));
        REQUIRE(::IsZoomed(game));
        ClickInto(page);
        REQUIRE(WaitFor([&] { return ::GetForegroundWindow() == game; }));
    }
    ~Game() {
        ::PostMessageW(login, WM_CLOSE, 1, 0);
        CHECK(process.WaitExit() == 0);
    }

    // F11, then waits until the window has the rectangle `expected`, the
    // page fills it (`fills`) or not, and the page and the window are
    // painted anew.
    void PressF11AndSettle(const RECT& expected, bool fills) {
        Press({}, VK_F11);
        CHECK(WaitFor([&] {
            return SameRect(WindowRect(game), expected) && SameRect(PageRect(game, page), ClientRect(game)) == fills;
        }));
        Pause(300);
        REQUIRE(WaitPainted(game));
        REQUIRE(WaitPainted(page));
    }
};

// Whether the notification area holds the icon of `owner` (any process may ask).
bool TrayIconShown(HWND owner) {
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    nid.hWnd = owner;
    return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

// --- screenshots ------------------------------------------------------------

// The game's screenshot folder, checked to lie inside the build tree and
// emptied.
std::wstring FreshScreenshotFolder() { return screenshots::EmptiedFolder(kBuildTree, L"Vantrel"); }

using screenshots::FilesIn;

// "Vantrel YYYY-MM-DD HH-MM-SS.png" or "... (N).png": the second, or ""
// when the name has another shape.
std::wstring SecondOf(const std::wstring& name) {
    const std::wstring prefix = L"Vantrel ";
    const std::wstring shape = L"0000-00-00 00-00-00";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + shape.size() + 4) return L"";
    const std::wstring second = name.substr(prefix.size(), shape.size());
    for (size_t i = 0; i < shape.size(); ++i)
        if ((shape[i] == L'0') != (std::iswdigit(second[i]) != 0) || (shape[i] != L'0' && shape[i] != second[i]))
            return L"";
    const std::wstring rest = name.substr(prefix.size() + shape.size());
    if (rest == L".png") return second;
    if (rest.size() >= 8 && rest.compare(0, 2, L" (") == 0 && rest.compare(rest.size() - 5, 5, L").png") == 0)
        return second;
    return L"";
}

std::vector<uint8_t> ReadBytes(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    const ScopedKernelHandle file(
        NullIfInvalid(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
    if (!file) return bytes;
    LARGE_INTEGER size = {};
    ::GetFileSizeEx(file.Get(), &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty()) ::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

// The pixels of a PNG file, 0x00RRGGBB each.
Pixels DecodePng(const std::vector<uint8_t>& png) {
    Pixels pixels;
    RgbaImage image;
    REQUIRE(DecodeRgba(png.data(), png.size(), image, kMaxImagePixels) == ImageStatus::Ok);
    pixels.width = static_cast<int>(image.width);
    pixels.height = static_cast<int>(image.height);
    size_t translucent = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        if (image.rgba[i + 3] != 255) ++translucent;
        pixels.data.push_back(uint32_t{image.rgba[i]} << 16 | uint32_t{image.rgba[i + 1]} << 8 | image.rgba[i + 2]);
    }
    CHECK(translucent == 0);
    return pixels;
}

// Shown windows of other programs than the shell titled as the folder:
// where the system opened it.
BOOL CALLBACK CollectFolderWindow(HWND window, LPARAM found) {
    auto* list = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(found);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != list->first && ::IsWindowVisible(window) && WindowText(window) == L"Vantrel")
        list->second.push_back(window);
    return TRUE;
}

std::vector<HWND> FolderWindows(DWORD shell) {
    std::pair<DWORD, std::vector<HWND>> found{shell, {}};
    ::EnumWindows(&CollectFolderWindow, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

size_t CountOf(const Pixels& pixels, uint32_t colour) {
    return static_cast<size_t>(std::count(pixels.data.begin(), pixels.data.end(), colour));
}

}  // namespace

TEST_CASE("F11 puts the game page alone over the whole monitor and brings back the state before it") {
    const DpiRun run;
    CAPTURE(run.dpi);
    Game g;
    const MONITORINFO monitor = MonitorOf(g.game);
    const RECT maximisedPage = PageRect(g.game, g.page);
    REQUIRE(SameRect(WindowRect(g.game), monitor.rcWork));

    struct Start {
        const char* name;
        bool maximised;
    };
    for (const Start& start : {Start{"maximised", true}, Start{"restored", false}}) {
        CAPTURE(std::string(start.name));
        if (!start.maximised) {
            ::PostMessageW(g.game, WM_SYSCOMMAND, SC_RESTORE, 0);
            REQUIRE(WaitFor([&] { return !::IsZoomed(g.game); }));
            Pause(300);
        }
        const RECT before = WindowRect(g.game);
        const RECT pageBefore = PageRect(g.game, g.page);
        CAPTURE(RectText(before));

        g.PressF11AndSettle(monitor.rcMonitor, true);
        // The whole monitor, above the taskbar: not its work area.
        CHECK(RectText(WindowRect(g.game)) == RectText(monitor.rcMonitor));
        CHECK_FALSE(::IsZoomed(g.game));
        // The page fills the window: no title bar, no border.
        CHECK(RectText(PageRect(g.game, g.page)) == RectText(ClientRect(g.game)));
        const RECT top = {0, 0, ClientRect(g.game).right, 40};
        CHECK(CaptureClientArea(g.game, top).CountOtherThan(kStandInPageColour) <
              static_cast<size_t>(top.right) * 40 / 4);
        // Escape is the game's, not a way out.
        Press({}, VK_ESCAPE);
        Pause(300);
        CHECK(RectText(WindowRect(g.game)) == RectText(monitor.rcMonitor));

        g.PressF11AndSettle(before, false);
        CHECK(bool(::IsZoomed(g.game)) == start.maximised);
        CHECK(RectText(WindowRect(g.game)) == RectText(before));
        CHECK(RectText(PageRect(g.game, g.page)) == RectText(pageBefore));
    }
    // The title bar's buttons work as before: maximise from the restored state.
    ::PostMessageW(g.game, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    REQUIRE(WaitFor([&] { return ::IsZoomed(g.game) != FALSE; }));
    WaitFor([&] { return SameRect(PageRect(g.game, g.page), maximisedPage); });
    CHECK(RectText(PageRect(g.game, g.page)) == RectText(maximisedPage));
}

TEST_CASE("F12 saves what the player sees of the game page as a PNG in Pictures\\<clientName>") {
    const DpiRun run;
    CAPTURE(run.dpi);
    const std::wstring folder = FreshScreenshotFolder();
    Game g;
    const RECT page = PageRect(g.game, g.page);
    REQUIRE(WaitPainted(g.page));
    REQUIRE(WaitPainted(g.game));
    const Pixels shown = CaptureClientArea(g.game, page);
    REQUIRE(shown.width == page.right - page.left);

    Press({}, VK_F12);
    REQUIRE(WaitFor([&] { return FilesIn(folder).size() == 1; }));
    Pause(300);
    const std::vector<std::wstring> first = FilesIn(folder);
    REQUIRE(first.size() == 1);
    CAPTURE(first[0]);
    CHECK(SecondOf(first[0]) != L"");
    CHECK(first[0].find(L" (") == std::wstring::npos);

    // The page showed the same before and after: the screenshot has one thing to match.
    CHECK(CaptureClientArea(g.game, page) == shown);
    // Exactly the page's area, pixel for pixel what it shows: the
    // stand-in's colour with its text.
    const Pixels saved = DecodePng(ReadBytes(folder + L"\\" + first[0]));
    CHECK(saved.width == page.right - page.left);
    CHECK(saved.height == page.bottom - page.top);
    CHECK(CountOf(saved, kStandInPageColour) > saved.data.size() / 2);
    CHECK(CountOf(saved, kStandInPageColour) < saved.data.size());
    // Where they differ first, and how many pixels do, for the message.
    size_t differing = 0;
    POINT at = {-1, -1};
    for (size_t i = 0; i < saved.data.size() && i < shown.data.size(); ++i) {
        if (saved.data[i] == shown.data[i] || differing++ > 0) continue;
        at = POINT{static_cast<LONG>(i % static_cast<size_t>(saved.width)),
                   static_cast<LONG>(i / static_cast<size_t>(saved.width))};
    }
    CAPTURE(differing);
    CAPTURE(at.x);
    CAPTURE(at.y);
    CHECK(saved.data == shown.data);

    // Two presses at once: two more files, the second of a second numbered.
    Press({}, VK_F12);
    Press({}, VK_F12);
    REQUIRE(WaitFor([&] { return FilesIn(folder).size() == 3; }));
    const std::vector<std::wstring> all = FilesIn(folder);
    std::vector<std::wstring> added;
    for (const std::wstring& name : all)
        if (name != first[0]) added.push_back(name);
    REQUIRE(added.size() == 2);
    for (const std::wstring& name : added) {
        CAPTURE(name);
        CHECK(SecondOf(name) != L"");
        CHECK(ReadBytes(folder + L"\\" + name).size() > 0);
    }
    if (SecondOf(added[0]) == SecondOf(added[1])) {
        const std::wstring base = L"Vantrel " + SecondOf(added[0]);
        CHECK(std::find(added.begin(), added.end(), base + L".png") != added.end());
        CHECK(std::find(added.begin(), added.end(), base + L" (2).png") != added.end());
    }
    CHECK(::IsWindow(g.game));

    // A click on the balloon opens the folder in the system's file browser.
    REQUIRE(FolderWindows(g.process.Id()).empty());
    ::PostMessageW(g.game, kTrayCallback, 0, NIN_BALLOONUSERCLICK);
    CHECK(WaitFor([&] { return !FolderWindows(g.process.Id()).empty(); }, 15000));
    for (HWND window : FolderWindows(g.process.Id())) ::PostMessageW(window, WM_CLOSE, 0, 0);
    CHECK(WaitFor([&] { return FolderWindows(g.process.Id()).empty(); }));
}

TEST_CASE("F12 in full screen saves the whole screen's page; a file in the folder's place saves nothing") {
    BecomeDpiAware();
    const std::wstring folder = FreshScreenshotFolder();
    Game g;
    const MONITORINFO monitor = MonitorOf(g.game);
    g.PressF11AndSettle(monitor.rcMonitor, true);
    Press({}, VK_F12);
    REQUIRE(WaitFor([&] { return FilesIn(folder).size() == 1; }));
    Pause(300);
    const Pixels saved = DecodePng(ReadBytes(folder + L"\\" + FilesIn(folder)[0]));
    CHECK(saved.width == monitor.rcMonitor.right - monitor.rcMonitor.left);
    CHECK(saved.height == monitor.rcMonitor.bottom - monitor.rcMonitor.top);

    // A file where the folder should be: the shell writes nothing, neither
    // into nor over it, and runs on.
    FreshScreenshotFolder();
    {
        const ScopedKernelHandle file(NullIfInvalid(
            ::CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
        REQUIRE(file);
        DWORD written = 0;
        REQUIRE(::WriteFile(file.Get(), "x", 1, &written, nullptr));
    }
    Press({}, VK_F12);
    Pause(1000);
    CHECK(ReadBytes(folder) == std::vector<uint8_t>{'x'});
    CHECK(g.process.IsRunning());
    // A click on the balloon opens nothing then.
    ::PostMessageW(g.game, kTrayCallback, 0, NIN_BALLOONUSERCLICK);
    Pause(3000);
    CHECK(FolderWindows(g.process.Id()).empty());
    CHECK(g.process.IsRunning());
    ::DeleteFileW(folder.c_str());
}

TEST_CASE("the boss key hides every window of the shell and its icon, and brings back exactly what was shown") {
    BecomeDpiAware();
    Game g;
    // Shown: the game window, maximised; the login window and its frame are hidden.
    const std::vector<HWND> shown = ShownWindows(g.process.Id());
    REQUIRE(std::find(shown.begin(), shown.end(), g.game) != shown.end());
    REQUIRE_FALSE(::IsWindowVisible(g.login));

    struct Round {
        const char* name;
        bool fullScreen;
    };
    for (const Round& round : {Round{"maximised", false}, Round{"full screen", true}}) {
        CAPTURE(std::string(round.name));
        if (round.fullScreen) g.PressF11AndSettle(MonitorOf(g.game).rcMonitor, true);
        const RECT before = WindowRect(g.game);
        const bool zoomed = ::IsZoomed(g.game) != FALSE;

        PressBossKey();
        CHECK(WaitFor([&] { return ShownWindows(g.process.Id()).empty(); }));
        CHECK(WaitFor([&] { return !TrayIconShown(g.game); }));

        PressBossKey();
        CHECK(WaitFor([&] { return ShownWindows(g.process.Id()) == shown; }));
        CHECK(RectText(WindowRect(g.game)) == RectText(before));
        CHECK(bool(::IsZoomed(g.game)) == zoomed);
        CHECK(WaitFor([&] { return ::GetForegroundWindow() == g.game; }));
        CHECK(WaitFor([&] { return TrayIconShown(g.game); }));
        CHECK_FALSE(::IsWindowVisible(g.login));
    }
}

TEST_CASE("the boss key hides and brings back the login window before the game opens") {
    BecomeDpiAware();
    StartedShell shell(kShell);
    const std::vector<HWND> shown = ShownWindows(shell.process.Id());
    REQUIRE(std::find(shown.begin(), shown.end(), shell.login) != shown.end());
    REQUIRE(std::find(shown.begin(), shown.end(), shell.frame) != shown.end());
    PressBossKey();
    CHECK(WaitFor([&] { return ShownWindows(shell.process.Id()).empty(); }));
    PressBossKey();
    CHECK(WaitFor([&] { return ShownWindows(shell.process.Id()) == shown; }));
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}

TEST_CASE("with the boss key taken by another program the shell runs on without it") {
    BecomeDpiAware();
    // This process takes the combination first, as another program would.
    REQUIRE(::RegisterHotKey(nullptr, 1, MOD_ALT | MOD_SHIFT | MOD_NOREPEAT, 'Q'));
    {
        Game g;
        const std::vector<HWND> shown = ShownWindows(g.process.Id());
        // The press goes to this process; the shell stays as it is.
        PressBossKey();
        MSG msg = {};
        CHECK(WaitFor([&] { return ::PeekMessageW(&msg, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE) != FALSE; }));
        Pause(300);
        CHECK(ShownWindows(g.process.Id()) == shown);
        CHECK(g.process.IsRunning());
    }
    ::UnregisterHotKey(nullptr, 1);
}
