// What the shell does when a page asks for a new window (a link with a
// target of its own, window.open): the browser control would otherwise open
// an Internet Explorer window of its own outside the shell. Every request is
// cancelled; what follows depends on the address, in this order:
//   1. in the login page frame, an address that holds the hand-off keyword,
//      whatever the request's flags: the game opens, as for a navigation of
//      the login page to that address;
//   2. an http: or https: address the player asked for (the request's flags
//      carry NWMF_USERINITIATED): it opens in the player's default browser;
//   3. anything else (a pop-up the player did not ask for, another scheme
//      such as javascript:, file: or mailto:): nothing.
#pragma once

#include <cstdint>

// NWMF_USERINITIATED: the request comes from something the player did.
constexpr uint32_t kNewWindowUserInitiated = 0x00000002u;

enum class NewWindowAction {
    HandOff,          // open the game for the address
    OpenInBrowser,    // open the address in the default browser
    Drop,             // nothing
};

// `handsOff`: the window hands off and the address holds the keyword.
NewWindowAction DecideNewWindow(bool handsOff, const wchar_t* address, uint32_t flags);

// True when `address` is a web address that may be handed to the default
// browser: its scheme (before the first ":", letters, digits, "+", "-" and
// "." after a first letter) is http or https in any letter case, followed by
// "//" and a host, and it holds no space, control character, double quote or
// backslash, so that no handler's command line can read it as more than one
// argument.
bool IsWebAddress(const wchar_t* address);
