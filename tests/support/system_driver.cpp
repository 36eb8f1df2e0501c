#include "tests/support/system_driver.h"

#include "tests/support/message_pump.h"
#include "toolkit/win32/scoped_win.h"

namespace systest {

namespace {

// State for one EnumWindows pass: the filters point at the caller's strings and stay valid only
// during FindWindows, and found collects matches in enumeration order.
struct Search {
    DWORD processId;
    const std::wstring* className;
    const std::wstring* title;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // Each empty filter is skipped, so FindWindows(pid) returns every top-level window of the
    // process. Comparisons are exact and case sensitive, and TRUE keeps the enumeration going.
    if (owner != search->processId) return TRUE;
    if (!search->className->empty() && WindowClass(window) != *search->className) return TRUE;
    if (!search->title->empty() && WindowText(window) != *search->title) return TRUE;
    search->found.push_back(window);
    return TRUE;
}

template <typename Condition>
bool WaitUntil(DWORD timeoutMs, Condition condition) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (condition()) return true;
        // Unsigned subtraction keeps the elapsed time right across the wrap of GetTickCount. The
        // condition is tested before each time check, so a timeout of 0 still tries it once.
        if (::GetTickCount() - start >= timeoutMs) return false;
        // This is the polling interval, so a condition that becomes true during the pause is seen
        // up to 50 ms late.
        Pause(50);
    }
}

}  // namespace

Process::~Process() {
    Kill();
}

// The handles move over and other is emptied, so the destructor of other finds a null process
// handle and closes nothing.
Process::Process(Process&& other) noexcept : m_info(other.m_info) { other.m_info = {}; }

bool Process::Start(const std::wstring& exe, const std::wstring& arguments, int showCommand) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (showCommand >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCommand);
    }
    // The executable is quoted so a path with spaces stays one token; CreateProcessW needs a
    // writable command line, which is why a non-const string is used.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    return ::CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &m_info) != FALSE;
}

bool Process::IsRunning() const {
    // A zero-length wait that times out means the process has not ended yet; a null handle counts
    // as not running.
    return m_info.hProcess != nullptr && ::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD Process::WaitExit(DWORD timeoutMs) const {
    if (m_info.hProcess == nullptr) return STILL_ACTIVE;
    // Both a missing process and a time-out return STILL_ACTIVE.
    if (!WaitUntil(timeoutMs, [&] { return !IsRunning(); })) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

void Process::Kill() {
    if (m_info.hProcess != nullptr) {
        // A running process is ended with exit code 255 and given up to 5 s before its handles are
        // closed. m_info is then emptied, so a second Kill, such as the one from the destructor,
        // does nothing.
        if (IsRunning()) {
            ::TerminateProcess(m_info.hProcess, 255);
            ::WaitForSingleObject(m_info.hProcess, 5000);
        }
        ::CloseHandle(m_info.hProcess);
        ::CloseHandle(m_info.hThread);
    }
    m_info = {};
}

std::vector<HWND> FindWindows(DWORD processId, const std::wstring& className, const std::wstring& title) {
    Search search{processId, &className, &title, {}};
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitWindow(DWORD processId, const std::wstring& className, const std::wstring& title, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil(timeoutMs, [&] {
        std::vector<HWND> windows = FindWindows(processId, className, title);
        // When several windows match, the first in enumeration order is taken.
        found = windows.empty() ? nullptr : windows.front();
        return found != nullptr;
    });
    return found;
}

HWND WaitMessageBox(DWORD processId, DWORD timeoutMs) {
    // A box is complete (caption, text, buttons) once it is shown.
    HWND found = nullptr;
    WaitUntil(timeoutMs, [&] {
        // Every visible dialog is checked and the last one in enumeration order wins; hidden
        // dialogs are ignored until they are shown.
        for (HWND box : FindWindows(processId, L"#32770")) {
            if (::IsWindowVisible(box)) found = box;
        }
        return found != nullptr;
    });
    return found;
}

bool WaitGone(HWND window, DWORD timeoutMs) {
    return WaitUntil(timeoutMs, [&] { return !::IsWindow(window); });
}

bool WaitPainted(HWND window, DWORD timeoutMs) {
    // A destroyed window keeps the condition false, so the wait runs until time-out.
    if (!WaitUntil(timeoutMs, [&] { return ::IsWindow(window) && !::GetUpdateRect(window, nullptr, FALSE); }))
        return false;
    // The update region empties when the paint handler begins; a message sent
    // to the window returns once its thread is back in its message loop, so
    // after the handler has finished.
    DWORD_PTR ignored = 0;
    // The same timeout applies again here, so the whole call can take up to twice timeoutMs.
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, timeoutMs, &ignored) != 0;
}

std::wstring WindowText(HWND window) {
    wchar_t buffer[512] = {};
    ::GetWindowTextW(window, buffer, 512);
    // Titles longer than 511 characters are cut, because the buffer keeps room for the terminator.
    return buffer;
}

std::wstring WindowClass(HWND window) {
    wchar_t buffer[256] = {};
    ::GetClassNameW(window, buffer, 256);
    return buffer;
}

std::wstring MessageBoxText(HWND box) {
    // The message of a standard message box is its static control 0xFFFF.
    HWND text = ::GetDlgItem(box, 0xFFFF);
    return text != nullptr ? WindowText(text) : std::wstring();
}

bool PressDialogButton(HWND box, int buttonId) {
    HWND button = ::GetDlgItem(box, buttonId);
    if (button == nullptr) return false;
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

RECT ClientRectOnScreen(HWND window) {
    RECT rc = {};
    ::GetClientRect(window, &rc);
    POINT topLeft = {rc.left, rc.top};
    POINT bottomRight = {rc.right, rc.bottom};
    ::ClientToScreen(window, &topLeft);
    ::ClientToScreen(window, &bottomRight);
    // The two corners are converted separately and the size is kept: a 300 by 200 client at screen
    // point (100, 50) gives {100, 50, 400, 250}.
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void Pause(DWORD ms) {
    testsupport::PumpFor(ms);
}

bool MovePointer(POINT screen) {
    // Wine moves the pointer only for the process whose window is in the
    // foreground: a one-pixel window of this process is, for the move.
    const ScopedWindow mover(::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1,
                                               nullptr, nullptr, nullptr, nullptr));
    if (!mover) return false;
    ::SetForegroundWindow(mover.Get());
    Pause(100);
    POINT now = {};
    // Success needs both calls to succeed and the position read back to equal the target.
    return ::SetCursorPos(screen.x, screen.y) && ::GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
}

size_t Pixels::CountOtherThan(uint32_t colour) const {
    size_t count = 0;
    for (uint32_t pixel : data) count += pixel != colour ? 1 : 0;
    return count;
}

Pixels CaptureClientArea(HWND window, const RECT& area) {
    Pixels pixels;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // An empty or inverted area gives width 0, height 0 and no data.
    if (width <= 0 || height <= 0) return pixels;
    ScopedWindowDC source(window);
    if (source.Get() == nullptr) return pixels;
    ScopedMemoryDC memory(::CreateCompatibleDC(source.Get()));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ScopedBitmap bitmap(::CreateDIBSection(source.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !bitmap || bits == nullptr) return pixels;
    bool copied = false;
    {
        const ScopedSelectObject selected(memory.Get(), bitmap.Get());
        // The bitmap is selected into the memory DC only for the copy; GdiFlush makes batched
        // drawing reach bits before they are read below.
        copied = ::BitBlt(memory.Get(), 0, 0, width, height, source.Get(), area.left, area.top, SRCCOPY) != FALSE;
        ::GdiFlush();
    }
    if (!copied) return pixels;
    const auto* first = static_cast<const uint32_t*>(bits);
    pixels.width = width;
    pixels.height = height;
    pixels.data.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        // The top byte is masked off so that each pixel compares as 0x00RRGGBB, whatever BitBlt
        // left in that byte.
        pixels.data.push_back(first[i] & 0x00FFFFFFu);
    }
    return pixels;
}

HWND WaitStandIn(HWND host, DWORD timeoutMs) {
    HWND browser = nullptr;
    WaitUntil(timeoutMs, [&] {
        browser = standin::Find(host);
        return browser != nullptr;
    });
    return browser;
}

HWND HandOffThroughPage(const Process& process, const std::wstring& address, bool* cancelled) {
    if (cancelled != nullptr) *cancelled = false;
    HWND frame = WaitWindow(process.Id(), L"qelvo", L"PiskWindow");
    HWND page = frame != nullptr ? WaitStandIn(frame) : nullptr;
    if (page == nullptr) return nullptr;
    const standin::Navigation result = standin::NavigateAsPage(page, address);
    // cancelled is set even when the navigation failed, in which case it is false.
    if (cancelled != nullptr) *cancelled = result == standin::Navigation::Cancelled;
    if (result == standin::Navigation::Failed) return nullptr;
    // A cancelled navigation still waits for the game window, so whether one is returned depends
    // on what the shell does after cancelling.
    return WaitWindow(process.Id(), L"qelvo", L"qelvo");
}

namespace {

INPUT KeyInput(WORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

bool PressKeys(WORD key, const std::vector<WORD>& held) {
    std::vector<INPUT> inputs;
    // Modifiers go down in the given order and come up in reverse order: held {Ctrl, Shift} with
    // key S sends Ctrl down, Shift down, S down, S up, Shift up and Ctrl up, six inputs in all.
    for (WORD modifier : held) inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    for (auto it = held.rbegin(); it != held.rend(); ++it) inputs.push_back(KeyInput(*it, true));
    // SendInput returns how many inputs it injected, and anything short of all of them gives
    // false.
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

void ClickInto(HWND page) {
    // The point is (20, 20) in client coordinates. Down and up are posted with no mouse move, and
    // the 300 ms pause lets the page handle them before the caller goes on.
    const LPARAM at = MAKELPARAM(20, 20);
    ::PostMessageW(page, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(page, WM_LBUTTONUP, 0, at);
    Pause(300);
}

}  // namespace systest
