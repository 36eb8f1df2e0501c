// The pages' requests for new windows, in process, with the stand-in
// browser raising NewWindow3 in the login page frame and in the game
// window. Every request is cancelled; the login page frame hands a request
// for the game off, a web address the player asked for goes to the shell's
// "open" (recorded here instead of opening a browser), anything else does
// nothing.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/shell_fixture.h"
#include "toolkit/core/control.h"
#include "windows/play_frame.h"
#include "windows/web_frame.h"

namespace {

constexpr wchar_t kGameAddress[] = L"http://127.0.0.1:1/start?client=pc";
constexpr DWORD kAsked = 0x0002;    // NWMF_USERINITIATED
constexpr DWORD kPopUp = 0x0004;    // NWMF_FIRST, without NWMF_USERINITIATED

enum class Outcome { HandOff, Browser, Nothing };

struct Case {
    const wchar_t* address;
    DWORD flags;
    Outcome inLoginFrame;
    Outcome inGame;
};

const Case kCases[] = {
    // The game's address, whatever the flags, in the login page frame.
    {L"http://127.0.0.1:1/start?client=pc&via=open", 0, Outcome::HandOff, Outcome::Nothing},
    {L"http://127.0.0.1:1/start?client=pc&via=click", kAsked, Outcome::HandOff, Outcome::Browser},
    {L"javascript:open('http://127.0.0.1:1/?client=pc')", kPopUp, Outcome::HandOff, Outcome::Nothing},
    // A web address the player asked for.
    {L"https://help.example/faq?q=1", kAsked, Outcome::Browser, Outcome::Browser},
    {L"HTTP://HELP.EXAMPLE/", kAsked | kPopUp, Outcome::Browser, Outcome::Browser},
    // Anything else.
    {L"http://ads.example/", 0, Outcome::Nothing, Outcome::Nothing},
    {L"https://ads.example/", kPopUp, Outcome::Nothing, Outcome::Nothing},
    {L"javascript:alert('http://a')", kAsked, Outcome::Nothing, Outcome::Nothing},
    {L"file:///C:/windows/notepad.exe", kAsked, Outcome::Nothing, Outcome::Nothing},
    {L"mailto:help@example.com", kAsked, Outcome::Nothing, Outcome::Nothing},
    {L"http://a/\" --x \"file:///C:/", kAsked, Outcome::Nothing, Outcome::Nothing},
};

void CheckOpened(RecordedShellOpen& recorded, const Case& c, Outcome outcome) {
    const std::vector<std::wstring> none;
    CHECK(recorded.Opened() ==
          (outcome == Outcome::Browser ? std::vector<std::wstring>{L"open " + std::wstring(c.address)} : none));
}

}  // namespace

TEST_CASE("a page's request for a new window in the login page frame: the game, the default browser or nothing") {
    RecordedShellOpen recorded;
    for (const Case& c : kCases) {
        CAPTURE(std::wstring(c.address));
        CAPTURE(c.flags);
        recorded.Opened().clear();
        StandaloneFrame frame;
        FakeBrowser* browser = frame.ShowAt(10, 10, 400, 300);
        REQUIRE(browser != nullptr);
        CHECK(browser->FireNewWindow3(c.address, c.flags, L"http://127.0.0.1:1/login"));
        CHECK(browser->newWindows.empty());
        CheckOpened(recorded, c, c.inLoginFrame);
        const bool handedOff = c.inLoginFrame == Outcome::HandOff;
        // Handed off as the page's navigation to the address would be.
        REQUIRE((frame.Frame().GetPlayFrame() != nullptr) == handedOff);
        CHECK(::IsWindowVisible(frame.Handle()) == !handedOff);
        if (handedOff) {
            CHECK(std::wstring(frame.Frame().GetPlayFrame()->GetGameUrl().GetData()) ==
                  std::wstring(GameAddressFrom(c.address).GetData()));
            CHECK(::IsZoomed(frame.Frame().GetPlayFrame()->GetHWND()));
        }
    }
}

TEST_CASE("a page's request for a new window in the game window: the default browser or nothing") {
    RecordedShellOpen recorded;
    GameWindow game(kGameAddress);
    REQUIRE(game.Browser() != nullptr);
    const std::vector<std::wstring> navigations = game.Browser()->navigations;
    for (const Case& c : kCases) {
        CAPTURE(std::wstring(c.address));
        CAPTURE(c.flags);
        recorded.Opened().clear();
        CHECK(game.Browser()->FireNewWindow3(c.address, c.flags, kGameAddress));
        CHECK(game.Browser()->newWindows.empty());
        CheckOpened(recorded, c, c.inGame);
        // The game stays where it was.
        CHECK(game.Browser()->navigations == navigations);
        CHECK(::IsWindowVisible(game.Handle()));
    }
}

TEST_CASE("the other events still reach the windows through the new-window stage") {
    GameWindow game(kGameAddress);
    REQUIRE(game.Browser() != nullptr);
    game.Browser()->SetDocument(new FakeDocument(L"Game"));
    game.Browser()->FireNavigateComplete2(kGameAddress);
    CControlUI* title = Control(game.Frame(), L"titelLabel");
    REQUIRE(title != nullptr);
    CHECK(std::wstring(title->GetText().GetData()) == L"Vantrel");

    StandaloneFrame frame;
    FakeBrowser* browser = frame.ShowAt(10, 10, 400, 300);
    REQUIRE(browser != nullptr);
    CHECK(browser->FireBeforeNavigate2(kGameAddress));
    CHECK(frame.Frame().GetPlayFrame() != nullptr);
}
