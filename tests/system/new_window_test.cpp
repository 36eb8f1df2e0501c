// The pages' requests for new windows in the real shell: the stand-in
// browser raises NewWindow3 in the login page frame and in the game window.
// Every request is cancelled (no browser window of the control's own
// opens); the login page hands a request for the game off; a web address
// the player asked for reaches the player's default browser, which is the
// URL recorder (url_recorder.cpp), registered for http and https in the
// stand-in prefix while the test runs; anything else does nothing.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/doctest_strings.h"
#include "tests/support/files.h"
#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"

using namespace systest;
using testsupport::ReadFileText;

namespace {

const wchar_t kShell[] = MC_HANDOFF_SHELL_EXE;
const wchar_t kRecorder[] = MC_URL_RECORDER_EXE;
constexpr unsigned long kAsked = 0x0002;   // NWMF_USERINITIATED
constexpr unsigned long kPopUp = 0x0004;   // NWMF_FIRST, without NWMF_USERINITIATED
constexpr DWORD kStrayWaitMs = 1000;

std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

// The default value of a key of the merged classes root; none when it or
// the key is missing.
std::optional<std::wstring> ClassesValue(const std::wstring& key) {
    wchar_t value[1024] = {};
    DWORD size = sizeof(value);
    if (::RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

bool SetClassesValue(const std::wstring& key, const std::wstring& value) {
    return ::RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// While it lives, the http and https handlers of the prefix are the URL
// recorder, which appends each address it is started with to `record`; the
// prefix's own handlers come back afterwards. They go to the merged classes
// root: Wine 8 does not look up per-user classes when it opens an address.
struct RecordingBrowser {
    std::wstring record = TempPath(L"mc-new-window-record.txt");
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved;

    RecordingBrowser() {
        ::DeleteFileW(record.c_str());
        const std::wstring command = L"\"" + std::wstring(kRecorder) + L"\" \"" + record + L"\" \"%1\"";
        for (const wchar_t* scheme : {L"http", L"https"}) {
            const std::wstring key = std::wstring(scheme) + L"\\shell\\open\\command";
            saved.emplace_back(key, ClassesValue(key));
            REQUIRE(SetClassesValue(key, command));
        }
    }
    ~RecordingBrowser() {
        for (const auto& [key, value] : saved) {
            if (value) SetClassesValue(key, *value);
            else ::RegDeleteKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr);
        }
        ::DeleteFileW(record.c_str());
    }

    // The record once it holds `count` lines, and a moment longer for any
    // address that should not be there.
    std::string Wait(size_t count) const {
        std::string text;
        for (int i = 0; i < 200; ++i) {
            text = ReadFileText(record);
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
            Pause(50);
        }
        Pause(kStrayWaitMs);
        return ReadFileText(record);
    }
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// One request of a page, and whether it reaches the default browser.
struct Request {
    const wchar_t* address;
    unsigned long flags;
    bool opened;
};

// Raises each request in `page`: every one is cancelled, and none opens a
// window of the browser's own. Returns the record's expected lines.
std::string RequestAll(HWND page, const std::vector<Request>& requests) {
    std::string opened;
    for (const Request& request : requests) {
        CAPTURE(std::wstring(request.address));
        CHECK(standin::RequestNewWindow(page, request.address, request.flags) == standin::Navigation::Cancelled);
        if (request.opened) opened += Narrow(request.address) + "\n";
    }
    standin::Calls calls;
    REQUIRE(standin::ReadCalls(page, calls));
    CHECK(calls.newWindows.empty());
    return opened;
}

}  // namespace

TEST_CASE("new windows of both pages: the game, the player's default browser, or nothing") {
    RecordingBrowser browser;
    StartedShell shell(kShell, false);
    HWND loginPage = WaitStandIn(shell.frame);
    REQUIRE(loginPage != nullptr);
    REQUIRE(standin::Complete(loginPage, L"Sign in"));

    std::string expected = RequestAll(loginPage, {
        {L"http://ads.example/", 0, false},
        {L"https://ads.example/", kPopUp, false},
        {L"javascript:alert('http://a')", kAsked, false},
        {L"file:///C:/windows/win.ini", kAsked, false},
        {L"mailto:help@example.com", kAsked, false},
        {L"http://a/\" --new-window \"file:///C:/", kAsked, false},
        {L"https://help.example/sign-in?faq=1", kAsked, true},
    });
    CHECK(FindWindows(shell.process.Id(), L"qelvo", L"qelvo").empty());
    CHECK(browser.Wait(1) == expected);

    // The login page opens the game with window.open, from a script: no flags.
    const std::wstring game = L"http://127.0.0.1:9/start?client=pc&server=2";
    CHECK(standin::RequestNewWindow(loginPage, game, 0) == standin::Navigation::Cancelled);
    HWND window = WaitWindow(shell.process.Id(), L"qelvo", L"qelvo");
    REQUIRE(window != nullptr);
    HWND gamePage = WaitStandIn(window);
    REQUIRE(gamePage != nullptr);
    standin::Calls calls;
    for (int i = 0; i < 100; ++i) {
        REQUIRE(standin::ReadCalls(gamePage, calls));
        if (!calls.navigate2.empty() && calls.navigate2.back() == game) break;
        Pause(50);
    }
    REQUIRE_FALSE(calls.navigate2.empty());
    CHECK(calls.navigate2.back() == game);
    CHECK_FALSE(::IsWindowVisible(shell.frame));
    CHECK_FALSE(::IsWindowVisible(shell.login));
    for (int i = 0; i < 100 && !::IsZoomed(window); ++i) Pause(50);
    CHECK(::IsZoomed(window));

    // In the game window the game's address is no hand-off: the page the
    // player did not ask for does nothing; the one asked for opens in the browser.
    expected += RequestAll(gamePage, {
        {L"http://127.0.0.1:9/start?client=pc&server=3", 0, false},
        {L"javascript:window.close()", kAsked, false},
        {L"HTTP://HELP.EXAMPLE/game?ticket=7", kAsked, true},
    });
    CHECK(browser.Wait(2) == expected);
    CHECK(FindWindows(shell.process.Id(), L"qelvo", L"qelvo") == std::vector<HWND>{window});
    REQUIRE(standin::ReadCalls(gamePage, calls));
    REQUIRE_FALSE(calls.navigate2.empty());
    CHECK(calls.navigate2.back() == game);

    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}
