// How other processes drive the scripted stand-in WebBrowser (server.cpp).
//
// Each stand-in browser shows itself in place as a child window of class
// kStandInWindowClass in the window that hosts it. Commands are WM_COPYDATA
// messages sent to that window: they run on the hosting program's UI thread
// while the sender waits, so the events they raise arrive there
// synchronously, as the real browser's do.
//
//   dwData                    lpData (UTF-16, cbData bytes, no terminator)    result
//   kStandInPageNavigation    address the page navigates to                   kStandInCancelled or kStandInWentOn
//   kStandInComplete          title of the document ("" for none)             kStandInDone
//   kStandInReadCalls         nothing                                         kStandInDone
//   kStandInNavigateError     "STATUS FRAME ADDRESS" (see below)              kStandInCancelled or kStandInWentOn
//   kStandInRedirect          address the server sends the navigation on to   kStandInDone
//   kStandInNewWindow         "FLAGS ADDRESS" (see below)                     kStandInCancelled or kStandInWentOn
//   kStandInFocus             the focused element (see below)                 kStandInDone
//
// kStandInReadCalls answers with a WM_COPYDATA of the same dwData sent back
// to the window given as wParam, before the call returns: the recorded calls,
// one a line, "Navigate2 ADDRESS" for each Navigate2, then "Refresh2 LEVEL"
// for each Refresh2, then "cancelled ADDRESS" for each navigation whose
// BeforeNavigate2 a sink cancelled, then "HostInfo 0xFLAGS" for each client
// site that answered GetHostInfo (asked when the site is set), then
// "ExecWB COMMAND VALUE" for each ExecWB (VALUE the input as a number, 0
// when it is none), then, once there is a document, "scroll VALUE" and
// "overflow VALUE" as the shell last set them on its body ("" for never),
// then "key VK" for each key press and "wheel DELTA" for each wheel turn
// that reached the page's window, then "newwindow ADDRESS" for each request
// for a new window that no sink cancelled, then "syskey VK" for each Alt key
// press and "xbutton N" for each press, release or double click of a side
// button (1 or 2) that reached the page's window, then "request WHAT" for
// what the control would have done with what reached it ("back",
// "forward", "new-window", "print", "open", "reload"), in order, and last
// "soundsoff 0xHRESULT", what CoInternetIsFeatureEnabled answered for
// FEATURE_DISABLE_NAVIGATION_SOUNDS and the process as the browser was made
// (S_OK: the sounds are off). Anything else is answered 0.
//
// kStandInNewWindow raises NewWindow3 for ADDRESS with the NWMF_ FLAGS (a
// number, decimal or 0x-hexadecimal) and the page's location as context;
// it answers whether a sink set Cancel.
//
// kStandInFocus gives the current document a focused element,
// "TAG [type=TYPE] [editable] [readonly]" (an INPUT's type; editable
// content; a read-only INPUT), or none for "". Without a document it is
// answered 0.
//
// kStandInNavigateError raises NavigateError for ADDRESS with STATUS (a
// number, decimal or 0x-hexadecimal: an HTTP status or an HRESULT), for the
// top document when FRAME is "-", else for the inner frame of that name;
// the three are separated by single spaces. It answers whether a sink set
// Cancel.
//
// kStandInRedirect moves the current navigation to ADDRESS as a server's
// redirect does: no BeforeNavigate2 (the control reports none for it), and
// the next kStandInComplete completes at ADDRESS.
#pragma once

#include <windows.h>

constexpr wchar_t kStandInWindowClass[] = L"MicroClientStandInBrowser";

constexpr ULONG_PTR kStandInPageNavigation = 1;
constexpr ULONG_PTR kStandInComplete = 2;
constexpr ULONG_PTR kStandInReadCalls = 3;
constexpr ULONG_PTR kStandInNavigateError = 4;
constexpr ULONG_PTR kStandInRedirect = 5;
constexpr ULONG_PTR kStandInNewWindow = 6;
constexpr ULONG_PTR kStandInFocus = 7;
// The FRAME of kStandInNavigateError that means the top document.
constexpr wchar_t kStandInTopDocument[] = L"-";

constexpr LRESULT kStandInDone = 1;
constexpr LRESULT kStandInWentOn = 1;
constexpr LRESULT kStandInCancelled = 2;
