/*
 * Checks DecideNewWindow, which picks what happens to a page's request for a new window, and
 * IsWebAddress, which judges whether an address counts as a plain web address. The decision tests
 * the hand-off condition first. After that, only a request carrying the user-initiated flag can
 * open in the default browser, and everything else is dropped. The dropped javascript, file,
 * mailto and empty addresses here are ones IsWebAddress also rejects.
 */
#include <doctest/doctest.h>

#include <string>

#include "windows/core/new_window_rule.h"

namespace {

// Only this bit marks a request the player made. The kPopUp bits neither grant it nor take it
// away, as the kAsked | kPopUp case shows.
constexpr uint32_t kAsked = kNewWindowUserInitiated;
// NWMF_FIRST and NWMF_HTMLDIALOG: flags of a request the player did not make.
constexpr uint32_t kPopUp = 0x0004u | 0x0040u;

}  // namespace

TEST_CASE("a request for a new window: the game, the default browser, or nothing, in that order") {
    struct Case {
        bool handsOff;   // the login page frame, and the address holds the keyword
        const wchar_t* address;
        uint32_t flags;
        NewWindowAction action;
    };
    // A true handsOff wins whatever the address and flags, even for a javascript address with no
    // flags. Otherwise an http or https address, with its scheme in any case, opens in the browser
    // only when kAsked is set.
    const Case cases[] = {
        {true, L"http://game.example/start?client=pc", kAsked, NewWindowAction::HandOff},
        {true, L"http://game.example/start?client=pc", 0, NewWindowAction::HandOff},
        {true, L"javascript:open('client=pc')", kPopUp, NewWindowAction::HandOff},
        {false, L"http://help.example/", kAsked, NewWindowAction::OpenInBrowser},
        {false, L"https://help.example/faq?q=1#top", kAsked | kPopUp, NewWindowAction::OpenInBrowser},
        {false, L"HTTPS://HELP.EXAMPLE/", kAsked, NewWindowAction::OpenInBrowser},
        {false, L"http://help.example/", 0, NewWindowAction::Drop},
        {false, L"http://help.example/", kPopUp, NewWindowAction::Drop},
        {false, L"javascript:alert(1)", kAsked, NewWindowAction::Drop},
        {false, L"file:///C:/Windows/notepad.exe", kAsked, NewWindowAction::Drop},
        {false, L"mailto:help@example.com", kAsked, NewWindowAction::Drop},
        {false, L"", kAsked, NewWindowAction::Drop},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.address).size());
        CAPTURE(c.flags);
        CHECK(DecideNewWindow(c.handsOff, c.address, c.flags) == c.action);
    }
}

TEST_CASE("a web address is http or https by its parsed scheme, with a host, and nothing a command line could split") {
    struct Case {
        const wchar_t* address;
        bool web;
    };
    // The scheme must be exactly http or https, in any case, at the very start. It must be
    // followed by two slashes and then a host character; a slash, backslash, ? or # does not count
    // as one. Non-ASCII text and percent escapes pass. A raw space, tab, newline, control
    // character, DEL, double quote or backslash anywhere fails, and a null pointer gives false.
    const Case cases[] = {
        {L"http://a", true},
        {L"https://help.example:8443/x?y=z#w", true},
        {L"HtTp://help.example/", true},
        {L"https://帮助.example/页面", true},
        {L"http://help.example/a%20b%22c", true},
        // Another scheme, whatever it holds.
        {L"javascript:'http://a'", false},
        {L"javascript://http://a%0Aalert(1)", false},
        {L"xhttp://a", false},
        {L"http2://a", false},
        {L"https+x://a", false},
        {L"ftp://a", false},
        {L"file://a/http://b", false},
        {L"C:\\Windows\\notepad.exe", false},
        {L"\\\\server\\share\\http://a", false},
        {L"notepad.exe http://a", false},
        // Not parsed as an address at all.
        {L" http://a", false},
        {L"\thttp://a", false},
        {L"http//a", false},
        {L"://a", false},
        {L"1http://a", false},
        {L"", false},
        {nullptr, false},
        // No host.
        {L"http:", false},
        {L"http:a", false},
        {L"http:/a", false},
        {L"http://", false},
        {L"http:///a", false},
        {L"http://?a", false},
        {L"http://#a", false},
        {L"http:\\\\a", false},
        {L"http://\\a", false},
        // What a handler's command line would read as more than the address.
        {L"http://a/\" --new-window \"file:///C:/", false},
        {L"http://a/ b", false},
        {L"http://a/\tb", false},
        {L"http://a/\nb", false},
        {L"http://a/\x7F", false},
        {L"http://a/\x01", false},
        {L"http://a/b\\", false},
        {L"http://a/b\\c", false},
    };
    for (const Case& c : cases) {
        // wcslen is reached only for a non-null address. The copy to a narrow string serves only
        // the failure message.
        CAPTURE(c.address == nullptr ? std::string("(null)")
                                     : std::string(c.address, c.address + std::wcslen(c.address)));
        CHECK(IsWebAddress(c.address) == c.web);
    }
}
