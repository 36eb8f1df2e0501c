// Shells built with malformed shipped data, started and driven from outside:
// each ends the way the shell promises (defaults, skipped elements, an image
// not drawn, the load-failure box and exit code 1), never with a crash or a
// hang. Every wait is bounded. The suite "stand-in browser" needs a login
// page that navigates and a browser whose calls can be read back: it runs
// with the scripted stand-in browser (tests/standin), the rest with Wine's.
#include <doctest/doctest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/doctest_strings.h"
#include "tests/support/files.h"
#include "tests/support/system_driver.h"
#include "toolkit/core/pe_image.h"

using namespace systest;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

const wchar_t kBadSettingsShell[] = MC_EXE_MICROCLIENTBADSETTINGS;
const wchar_t kNotZipShell[] = MC_EXE_MICROCLIENTNOTZIP;
const wchar_t kNoLoginShell[] = MC_EXE_MICROCLIENTNOLOGIN;
const wchar_t kUnknownLoginShell[] = MC_EXE_MICROCLIENTUNKNOWNLOGIN;
const wchar_t kUnknownFrameShell[] = MC_EXE_MICROCLIENTUNKNOWNFRAME;
const wchar_t kBadImageShell[] = MC_EXE_MICROCLIENTBADIMAGE;
const wchar_t kHandoffShell[] = MC_EXE_MICROCLIENTHOSTILEHANDOFF;
const wchar_t kWorkDir[] = MC_HOSTILE_WORK_DIR;

// The shipped settings place the login window's minimise button here.
const POINT kMinButtonCentre = {1064, 231};
// How long a login page frame gets to show its browser before it counts as
// having none. The working counterparts below show theirs well within it.
constexpr DWORD kBrowserWaitMs = 8000;
// A navigation of the login page that holds the shipped keyword.
const wchar_t kMatchingNavigation[] = L"http://127.0.0.1:9/start?client=pc&server=1";
// How long a shell gets to show a box it must not show.
constexpr DWORD kNoBoxWaitMs = 1500;
constexpr size_t kLaunchBlockReadSize = 256;

bool ShowsMessageBox(const Process& shell) {
    return WaitMessageBox(shell.Id(), kNoBoxWaitMs) != nullptr;
}

bool HasGameWindow(const Process& shell) {
    return !FindWindows(shell.Id(), L"qelvo", L"qelvo").empty();
}

// What the stand-in browser of the shell's login page frame was asked to do
// while it was created.
standin::Calls LoginPageCalls(const Process& shell) {
    HWND frame = WaitWindow(shell.Id(), L"qelvo", L"PiskWindow");
    REQUIRE(frame != nullptr);
    HWND page = WaitStandIn(frame, kBrowserWaitMs);
    REQUIRE(page != nullptr);
    Pause(500);
    standin::Calls calls;
    REQUIRE(standin::ReadCalls(page, calls));
    return calls;
}

void Click(HWND window, POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

// Repaints a window a few times from outside and lets the shell paint.
// Paints the window now: the paint message is sent, so this returns once
// the window has painted, however long its thread is busy first (the login
// page frame makes its browser at its own first paint).
void Repaint(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    REQUIRE(WaitPainted(window));
    Pause(100);
}

// Screen pixels along two rows of the login window's client area, outside
// the web area and the buttons of the shipped settings.
std::vector<COLORREF> ScreenSamples(const RECT& client) {
    std::vector<COLORREF> samples;
    HDC screen = ::GetDC(nullptr);
    for (int y : {60, 100, 650, 700}) {
        for (int x = 50; x < 1235; x += 100) samples.push_back(::GetPixel(screen, client.left + x, client.top + y));
    }
    ::ReleaseDC(nullptr, screen);
    return samples;
}

// Closing the login window ends every shell that got that far, handed off or not.
void CloseAndExpectCleanExit(Process& shell, HWND login) {
    ::PostMessageW(login, WM_CLOSE, 1, 0);
    CHECK(shell.WaitExit() == 0);
}

// The shell as linked, without the launch block the build stamped on it.
Bytes UnstampedShell(const wchar_t* exe) {
    Bytes file = ReadFileBytes(exe);
    PeImageInfo info;
    REQUIRE(ReadPeImage(file.data(), file.size(), info) == PeStatus::Ok);
    file.resize(info.dataEnd);
    return file;
}

// `text` padded with `fill` to exactly the 256 bytes the reader takes, none of them zero.
std::string FullReadWithoutZero(const std::string& text, char fill) {
    REQUIRE(text.size() <= kLaunchBlockReadSize);
    std::string block = text + std::string(kLaunchBlockReadSize - text.size(), fill);
    REQUIRE(block.find('\0') == std::string::npos);
    return block;
}

}  // namespace

TEST_CASE("a skin package without a readable login layout ends with the load-failure box and exit code 1") {
    struct Case {
        const char* name;
        const wchar_t* exe;
    };
    const Case cases[] = {
        {"a package that is not a ZIP archive", kNotZipShell},
        {"a package without login.xml", kNoLoginShell},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Process shell;
        REQUIRE(shell.Start(c.exe));
        HWND box = WaitMessageBox(shell.Id());
        REQUIRE(box != nullptr);
        CHECK(WindowText(box) == L"SkinUI");
        CHECK(MessageBoxText(box) == L"加载资源文件失败");
        CHECK(::GetWindow(box, GW_OWNER) == nullptr);
        // No login page frame is ever made: the login window's build failed first.
        CHECK(FindWindows(shell.Id(), L"qelvo", L"PiskWindow").empty());
        REQUIRE(PressDialogButton(box, IDOK));
        CHECK(shell.WaitExit() == 1);
    }
}

TEST_CASE("malformed settings or skin entries still bring up the login window, which closes with exit code 0") {
    struct Case {
        const char* name;
        const wchar_t* exe;
        // What the malformed data must leave behind, checked on the running shell.
        void (*check)(const Process& shell, HWND login);
    };
    const Case cases[] = {
        {"settings text in single quotes, which does not parse", kBadSettingsShell,
         [](const Process&, HWND login) {
             // Every setting at its default: loginFrameSize 0 by 0.
             const RECT client = ClientRectOnScreen(login);
             CHECK(client.right - client.left == 0);
             CHECK(client.bottom - client.top == 0);
         }},
        {"login.xml with its buttons inside an unknown element", kUnknownLoginShell,
         [](const Process& shell, HWND login) {
             // The buttons went with the unknown element: the minimise button's place minimises nothing.
             const RECT client = ClientRectOnScreen(login);
             CHECK(client.right - client.left == 1235);
             Click(login, kMinButtonCentre);
             Pause(800);
             CHECK_FALSE(::IsIconic(login));
             CHECK(WaitWindow(shell.Id(), L"qelvo", L"PiskWindow", 1000) != nullptr);
         }},
        {"loginBg.png replaced by bytes that do not decode", kBadImageShell,
         [](const Process& shell, HWND login) {
             Repaint(login);
             CHECK(shell.IsRunning());
             CHECK(::IsWindowVisible(login));
         }},
        {"loginWebWnd.xml with its browser inside an unknown element", kUnknownFrameShell,
         [](const Process& shell, HWND) {
             // The frame comes up, without a browser (the stand-in suite
             // below shows that it never hands off).
             HWND frame = WaitWindow(shell.Id(), L"qelvo", L"PiskWindow");
             REQUIRE(frame != nullptr);
             Pause(500);
             CHECK(::IsWindowVisible(frame));
             CHECK(::GetWindow(frame, GW_CHILD) == nullptr);
         }},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Process shell;
        REQUIRE(shell.Start(c.exe));
        HWND login = WaitWindow(shell.Id(), L"qelvo", L"Vantrel");
        REQUIRE(login != nullptr);
        CHECK_FALSE(ShowsMessageBox(shell));
        c.check(shell, login);
        CloseAndExpectCleanExit(shell, login);
    }
}

TEST_CASE("a login background that does not decode is not drawn; the shipped one is") {
    struct Case {
        const char* name;
        const wchar_t* exe;
        bool drawn;
    };
    const Case cases[] = {
        {"loginBg.png replaced by bytes that do not decode", kBadImageShell, false},
        {"the shipped loginBg.png (counterpart)", kUnknownLoginShell, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Process shell;
        REQUIRE(shell.Start(c.exe));
        HWND login = WaitWindow(shell.Id(), L"qelvo", L"Vantrel");
        REQUIRE(login != nullptr);
        // Start-up has centred the login window once its frame has painted.
        HWND frame = WaitWindow(shell.Id(), L"qelvo", L"PiskWindow");
        REQUIRE(frame != nullptr);
        REQUIRE(WaitPainted(frame));
        Repaint(login);
        const RECT client = ClientRectOnScreen(login);
        const std::vector<COLORREF> shown = ScreenSamples(client);
        CloseAndExpectCleanExit(shell, login);
        Pause(500);
        // What the screen shows there once the window is gone.
        const std::vector<COLORREF> behind = ScreenSamples(client);
        CHECK((shown != behind) == c.drawn);
    }
}

TEST_SUITE("stand-in browser") {

TEST_CASE("a login page frame whose browser lies inside an unknown element never hands off; the shipped one does") {
    struct Case {
        const char* name;
        const wchar_t* exe;
        bool hasBrowser;
    };
    const Case cases[] = {
        {"loginWebWnd.xml with its browser inside an unknown element", kUnknownFrameShell, false},
        {"the same login address with the shipped skin (counterpart)", kHandoffShell, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Process shell;
        REQUIRE(shell.Start(c.exe));
        HWND login = WaitWindow(shell.Id(), L"qelvo", L"Vantrel");
        REQUIRE(login != nullptr);
        HWND frame = WaitWindow(shell.Id(), L"qelvo", L"PiskWindow");
        REQUIRE(frame != nullptr);
        // Without a browser there is no page whose navigation could hand off.
        HWND page = WaitStandIn(frame, kBrowserWaitMs);
        CHECK((page != nullptr) == c.hasBrowser);
        if (page != nullptr) {
            CHECK(standin::NavigateAsPage(page, kMatchingNavigation) == standin::Navigation::Cancelled);
            CHECK(HasGameWindow(shell));
            CHECK_FALSE(::IsWindowVisible(login));
        } else {
            CHECK_FALSE(HasGameWindow(shell));
            CHECK(::IsWindowVisible(frame));
        }
        CloseAndExpectCleanExit(shell, login);
    }
}

TEST_CASE("a launch block whose 256 bytes hold no zero byte is read no further, and the shell comes up") {
    fs::create_directories(kWorkDir);
    const Bytes linked = UnstampedShell(kHandoffShell);
    const std::string address = "http://127.0.0.1:9/start?";

    struct Case {
        const char* name;
        std::string appended;
        // Field 0 of the block as read, the login page; "" when the block has none.
        std::string loginPage;
    };
    const std::string keywordAfter = FullReadWithoutZero("|" + address, 'a');
    const Case cases[] = {
        // The keyword lies inside the bytes read, and the file ends with them.
        {"keyword inside the 256 bytes", FullReadWithoutZero(address + "client=pc|", 'a'), address + "client=pc"},
        // The keyword follows the 256 bytes: a reader that went further
        // would find it in field 0.
        {"keyword right after the 256 bytes", keywordAfter + "client=pc" + '\0', keywordAfter.substr(1)},
        {"256 bytes without a bar", std::string(kLaunchBlockReadSize, 'z'), ""},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        const std::string name = c.name;
        CAPTURE(name);
        Bytes file = linked;
        file.insert(file.end(), c.appended.begin(), c.appended.end());
        const fs::path exe = fs::path(kWorkDir) / ("raw_block" + std::to_string(i) + ".exe");
        WriteFileBytes(exe, file);

        Process shell;
        REQUIRE(shell.Start(exe.wstring()));
        HWND login = WaitWindow(shell.Id(), L"qelvo", L"Vantrel");
        REQUIRE(login != nullptr);
        CHECK_FALSE(ShowsMessageBox(shell));
        const standin::Calls calls = LoginPageCalls(shell);
        std::vector<std::wstring> expected;
        if (!c.loginPage.empty()) expected = {L"about:blank", std::wstring(c.loginPage.begin(), c.loginPage.end())};
        CHECK(calls.navigate2 == expected);
        CHECK(calls.cancelled.empty());
        CHECK_FALSE(HasGameWindow(shell));
        CHECK(shell.IsRunning());
        CloseAndExpectCleanExit(shell, login);
    }
}

}  // TEST_SUITE
