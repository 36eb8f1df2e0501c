#include "tests/support/standin_client.h"

#include <cwchar>

#include "toolkit/win32/scoped_win.h"
#include "tests/support/standin_protocol.h"

namespace standin {

namespace {

// The class of the message-only window that receives the read answer; RegisterReplyClass registers
// it once per process.
constexpr wchar_t kReplyWindowClass[] = L"MicroClientStandInReply";

// The reply window keeps the text of the answer it is sent in the string
// its user data points to.
LRESULT CALLBACK ReplyWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* text = reinterpret_cast<std::wstring*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Any message other than a read answer is refused with FALSE, and so is any answer after
        // the string pointer has been cleared; the string stays untouched in both cases.
        if (text == nullptr || data == nullptr || data->dwData != kStandInReadCalls) return FALSE;
        // cbData counts bytes and there is no terminator, so the length in characters is cbData /
        // sizeof(wchar_t): 10 bytes give 5 characters.
        text->assign(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
        return TRUE;
    }
    return ::DefWindowProcW(window, msg, wParam, lParam);
}

bool RegisterReplyClass() {
    // The static is initialized on the first call only, so the class is registered once; a failed
    // registration is kept, and every later call returns false as well.
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ReplyWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kReplyWindowClass;
        return ::RegisterClassW(&wc) != 0;
    }();
    return registered;
}

// Sends one command; 0 when it did not arrive or was not understood.
LRESULT Send(HWND browser, ULONG_PTR command, const std::wstring& argument, HWND reply = nullptr) {
    if (browser == nullptr) return 0;
    COPYDATASTRUCT data = {};
    data.dwData = command;
    // The size is in bytes, not characters, with no terminator; an empty argument sends cbData 0.
    data.cbData = static_cast<DWORD>(argument.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(argument.data());
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(browser, WM_COPYDATA, reinterpret_cast<WPARAM>(reply),
                               reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, kCommandTimeoutMs, &result)) {
        return 0;
    }
    return static_cast<LRESULT>(result);
}

// The text after "NAME " on a line that starts with it.
bool Field(const std::wstring& line, const wchar_t* name, std::wstring& rest) {
    const size_t length = std::wcslen(name);
    // The name must be at the start and be followed by a space, so "key 13" matches "key", while
    // "keyboard 1" and a bare "key" do not.
    if (line.compare(0, length, name) != 0 || line.size() <= length || line[length] != L' ') return false;
    rest = line.substr(length + 1);
    return true;
}

}  // namespace

HWND Find(HWND host) {
    // Only direct children of host are searched, by class and whatever their title; a null host
    // gives null without any call.
    return host != nullptr ? ::FindWindowExW(host, nullptr, kStandInWindowClass, nullptr) : nullptr;
}

Navigation NavigateAsPage(HWND browser, const std::wstring& address) {
    // kStandInWentOn is 1 and kStandInCancelled is 2, so 0 (no answer) and every other value map
    // to Failed.
    switch (Send(browser, kStandInPageNavigation, address)) {
        case kStandInCancelled: return Navigation::Cancelled;
        case kStandInWentOn: return Navigation::WentOn;
        default: return Navigation::Failed;
    }
}

Navigation FailNavigation(HWND browser, const std::wstring& address, long status, const std::wstring& frame) {
    wchar_t code[16] = {};
    // The status is written as eight hex digits: 404 becomes 0x00000194, and a negative long such
    // as -1 becomes 0xFFFFFFFF through the cast to unsigned long.
    std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(status));
    const std::wstring argument =
        std::wstring(code) + L" " + (frame.empty() ? std::wstring(kStandInTopDocument) : frame) + L" " + address;
    switch (Send(browser, kStandInNavigateError, argument)) {
        case kStandInCancelled: return Navigation::Cancelled;
        case kStandInWentOn: return Navigation::WentOn;
        default: return Navigation::Failed;
    }
}

bool Complete(HWND browser, const std::wstring& title) {
    return Send(browser, kStandInComplete, title) == kStandInDone;
}

bool Redirect(HWND browser, const std::wstring& address) {
    return Send(browser, kStandInRedirect, address) == kStandInDone;
}

Navigation RequestNewWindow(HWND browser, const std::wstring& address, unsigned long flags) {
    // The flags go as a decimal number before the address: flags 6 and address A give "6 A".
    switch (Send(browser, kStandInNewWindow, std::to_wstring(flags) + L" " + address)) {
        case kStandInCancelled: return Navigation::Cancelled;
        case kStandInWentOn: return Navigation::WentOn;
        default: return Navigation::Failed;
    }
}

bool SetFocusedElement(HWND browser, const std::wstring& element) {
    return Send(browser, kStandInFocus, element) == kStandInDone;
}

bool ReadCallsText(HWND browser, std::wstring& text) {
    if (!RegisterReplyClass()) return false;
    ScopedWindow reply(::CreateWindowExW(0, kReplyWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr));
    if (!reply) return false;
    // The reply window writes into this local string through its user data while the send is in
    // progress. The pointer is cleared before answer goes out of scope, so a late WM_COPYDATA is
    // refused instead of writing to a dead string.
    std::wstring answer;
    ::SetWindowLongPtrW(reply.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
    // The answer is sent to the reply window while this thread waits for the command.
    const bool done = Send(browser, kStandInReadCalls, L"", reply.Get()) == kStandInDone;
    ::SetWindowLongPtrW(reply.Get(), GWLP_USERDATA, 0);
    if (!done) return false;
    // A failed or unanswered command leaves text unchanged; only a kStandInDone answer copies the
    // text, which may be empty.
    text = answer;
    return true;
}

bool ReadCalls(HWND browser, Calls& calls) {
    std::wstring text;
    if (!ReadCallsText(browser, text)) return false;
    // Parsing cannot fail, because unknown lines are skipped, so a read that arrived always
    // returns true.
    calls = ParseCalls(text);
    return true;
}

Calls ParseCalls(const std::wstring& text) {
    Calls calls;
    size_t start = 0;
    // The text is split on '\n'. A last line without a newline is still read, and a trailing
    // newline ends the loop without producing an empty line.
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        start = end + 1;
        std::wstring rest;
        // Each line goes to the first name it matches, and lines with any other name are skipped.
        if (Field(line, L"Navigate2", rest)) {
            calls.navigate2.push_back(rest);
        } else if (Field(line, L"Refresh2", rest)) {
            calls.refresh2.push_back(std::wcstol(rest.c_str(), nullptr, 10));
        } else if (Field(line, L"cancelled", rest)) {
            calls.cancelled.push_back(rest);
        } else if (Field(line, L"HostInfo", rest)) {
            calls.hostFlags.push_back(static_cast<long>(std::wcstoul(rest.c_str(), nullptr, 16)));
        } else if (Field(line, L"ExecWB", rest)) {
            wchar_t* value = nullptr;
            // value ends up just after the command number, so "ExecWB 10 3" gives command 10 and
            // value 3; a missing value parses as 0.
            const long command = std::wcstol(rest.c_str(), &value, 10);
            calls.execWB.push_back(ExecWB{command, std::wcstol(value, nullptr, 10)});
        } else if (Field(line, L"scroll", rest)) {
            // Only a scroll line marks that a document exists. scroll and overflow keep the text
            // of the last such line, which is "" when nothing follows the space.
            calls.hasDocument = true;
            calls.scroll = rest;
        } else if (Field(line, L"overflow", rest)) {
            calls.overflow = rest;
        } else if (Field(line, L"key", rest)) {
            calls.keys.push_back(std::wcstol(rest.c_str(), nullptr, 10));
        } else if (Field(line, L"wheel", rest)) {
            calls.wheelTurns.push_back(std::wcstol(rest.c_str(), nullptr, 10));
        } else if (Field(line, L"newwindow", rest)) {
            calls.newWindows.push_back(rest);
        } else if (Field(line, L"syskey", rest)) {
            calls.sysKeys.push_back(std::wcstol(rest.c_str(), nullptr, 10));
        } else if (Field(line, L"xbutton", rest)) {
            calls.xButtons.push_back(std::wcstol(rest.c_str(), nullptr, 10));
        } else if (Field(line, L"request", rest)) {
            calls.requests.push_back(rest);
        } else if (Field(line, L"soundsoff", rest)) {
            // A single value that any later soundsoff line overwrites; it stays -1 when no such
            // line appears.
            calls.soundsOff = static_cast<long>(std::wcstoul(rest.c_str(), nullptr, 16));
        }
    }
    return calls;
}

}  // namespace standin
