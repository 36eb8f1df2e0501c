// The driving side of the scripted stand-in browser (standin_protocol.h; the
// server is tests/standin), for the system tests and mc-winctl: find the
// stand-in in a window of the shell, make its page navigate, complete its
// navigation, read what it recorded. Every call is bounded in time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace standin {

constexpr DWORD kCommandTimeoutMs = 10000;

// The stand-in browser shown in `host` (a top-level window of the shell), or
// null when that window hosts none.
HWND Find(HWND host);

enum class Navigation { Failed, Cancelled, WentOn };
// The page of the stand-in navigates to `address`: the browser raises
// BeforeNavigate2 and says whether a sink cancelled it.
Navigation NavigateAsPage(HWND browser, const std::wstring& address);

// The stand-in's navigation to `address` fails with `status` (an HTTP status
// or an HRESULT): NavigateError for the top document, or for the inner frame
// named `frame`. Cancelled when a sink set Cancel.
Navigation FailNavigation(HWND browser, const std::wstring& address, long status, const std::wstring& frame = L"");

// Completes the stand-in's current navigation with a document titled `title`
// ("" for a page without a title). False when the command did not arrive.
bool Complete(HWND browser, const std::wstring& title);

// The server sends the stand-in's current navigation on to `address`, as a
// redirect does; the next Complete completes there.
bool Redirect(HWND browser, const std::wstring& address);

// The stand-in's page asks for a new window at `address` with the NWMF_
// `flags` (NewWindow3); Cancelled when a sink set Cancel.
Navigation RequestNewWindow(HWND browser, const std::wstring& address, unsigned long flags);

// Gives the stand-in's current document a focused element described as
// "TAG [type=TYPE] [editable] [readonly]", or none for "" (standin_protocol.h).
// False without a document.
bool SetFocusedElement(HWND browser, const std::wstring& element);

// One ExecWB the stand-in was given.
struct ExecWB {
    long command;
    long value;
    bool operator==(const ExecWB& other) const { return command == other.command && value == other.value; }
};

// What the stand-in recorded.
struct Calls {
    std::vector<std::wstring> navigate2;   // addresses, in order
    std::vector<long> refresh2;            // levels, in order
    std::vector<std::wstring> cancelled;   // addresses whose BeforeNavigate2 was cancelled
    std::vector<long> hostFlags;           // the document host flags of each client site
    std::vector<ExecWB> execWB;            // in order
    bool hasDocument = false;
    std::wstring scroll, overflow;         // the body's, as last set; with a document only
    std::vector<long> keys;                // virtual-key codes of the key presses the page got
    std::vector<long> wheelTurns;          // deltas of the wheel turns the page got
    std::vector<std::wstring> newWindows;  // addresses of the new windows no sink cancelled
    std::vector<long> sysKeys;             // virtual-key codes of the Alt key presses the page got
    std::vector<long> xButtons;            // side buttons (1, 2) of the button messages the page got
    std::vector<std::wstring> requests;    // what the control would have done, in order
    // CoInternetIsFeatureEnabled's answer for the navigation sounds as the
    // browser was made; -1 when none was recorded.
    long soundsOff = -1;
};
// The recorded calls as the stand-in writes them (standin_protocol.h); false when
// the command did not arrive.
bool ReadCallsText(HWND browser, std::wstring& text);
bool ReadCalls(HWND browser, Calls& calls);
Calls ParseCalls(const std::wstring& text);

}  // namespace standin
