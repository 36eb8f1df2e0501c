#include "tests/support/shell_fixture.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include <vector>

#include "config/client_config.h"
#include "toolkit/core/control.h"
#include "windows/play_frame.h"
#include "windows/shell_open.h"
#include "windows/web_frame.h"

namespace {

// Reaches the paint manager every skinned window keeps for its controls.
struct ManagerAccess : WindowImplBase {
    // Naming m_pm through this derived struct yields a pointer to the WindowImplBase member. That
    // pointer is then applied to any window, not only to one of this type.
    static CPaintManagerUI& Of(WindowImplBase& window) { return window.*(&ManagerAccess::m_pm); }
};

// The constants are: the wait for a new browser, the box answerer's poll interval, and the wait
// for a tray tip, all in milliseconds, plus the size in characters of the tip text buffer.
constexpr DWORD kBrowserWaitMs = 5000;
constexpr DWORD kBoxPollMs = 50;
constexpr DWORD kTrayWaitMs = 3000;
constexpr size_t kTipBufferChars = 512;

// The tool texts of a tooltip window of another process. Its messages carry
// pointers, so the record and the text buffer live in that process.
std::vector<std::wstring> ToolTexts(HWND tooltip, DWORD process) {
    std::vector<std::wstring> texts;
    HANDLE handle = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (handle == nullptr) return texts;
    // The text buffer starts at the record size rounded up to 16 bytes. For example, a 48-byte
    // record keeps offset 48, and a 50-byte record moves the text to 64.
    const size_t textOffset = (sizeof(TTTOOLINFOW) + 15) & ~size_t(15);
    const size_t bytes = textOffset + kTipBufferChars * sizeof(wchar_t);
    auto* remote = static_cast<BYTE*>(::VirtualAllocEx(handle, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
    if (remote != nullptr) {
        // The count is taken once, so tools added during the loop are not seen.
        const int count = static_cast<int>(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TTTOOLINFOW info = {};
            info.cbSize = sizeof(info);
            // lpszText points into the remote block because the tooltip writes the text in its own
            // address space.
            info.lpszText = reinterpret_cast<LPWSTR>(remote + textOffset);
            std::vector<wchar_t> text(kTipBufferChars, L'\0');
            ::WriteProcessMemory(handle, remote, &info, sizeof(info), nullptr);
            ::WriteProcessMemory(handle, remote + textOffset, text.data(), text.size() * sizeof(wchar_t), nullptr);
            // An index the tooltip does not accept is skipped.
            if (!::SendMessageW(tooltip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote))) continue;
            ::ReadProcessMemory(handle, remote + textOffset, text.data(), (text.size() - 1) * sizeof(wchar_t), nullptr);
            texts.emplace_back(text.data());
        }
        ::VirtualFreeEx(handle, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(handle);
    return texts;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

void DestroyLeftoverWindows() {
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    // Owners first: destroying one takes its owned windows with it.
    for (HWND window : windows) {
        if (::IsWindow(window) && ::GetWindow(window, GW_OWNER) == nullptr) ::DestroyWindow(window);
    }
    // This second pass destroys whatever the first left alive, such as windows owned by a window
    // not in this list. IsWindow skips handles that are already gone.
    for (HWND window : windows) {
        if (::IsWindow(window)) ::DestroyWindow(window);
    }
    // Pumping handles the messages the destructions queued before the caller goes on.
    PumpFor(100);
}

CPaintManagerUI& ManagerOf(WindowImplBase& window) {
    return ManagerAccess::Of(window);
}

CControlUI* Control(WindowImplBase& window, const wchar_t* name) {
    return ManagerOf(window).FindControl(name);
}

bool Click(WindowImplBase& window, const wchar_t* name) {
    CControlUI* control = Control(window, name);
    if (control == nullptr) return false;
    ManagerOf(window).SendNotify(control, L"click");
    return true;
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

RECT WindowRect(HWND window) {
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    return rc;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool TrayIconRegistered(HWND owner) {
    // NIM_MODIFY with no flags set changes nothing, but it succeeds only for an icon the shell
    // holds. That makes it a presence test for (owner, 0).
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    nid.hWnd = owner;
    nid.uID = 0;
    return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

std::vector<std::wstring> ShellTrayTips() {
    std::vector<std::wstring> tips;
    HWND tooltip = nullptr;
    while ((tooltip = ::FindWindowExW(nullptr, tooltip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(tooltip, &process);
        // Tooltips of this process are skipped, since the tips being looked for are shown by
        // another process.
        if (process == ::GetCurrentProcessId()) continue;
        for (std::wstring& text : ToolTexts(tooltip, process)) tips.push_back(std::move(text));
    }
    return tips;
}

bool WaitShellTrayTip(const std::wstring& tip, bool present) {
    return PumpUntil([&] {
        const std::vector<std::wstring> tips = ShellTrayTips();
        // Comparing presence with `present` lets one helper wait either for a tip to appear or for
        // it to go.
        return (std::find(tips.begin(), tips.end(), tip) != tips.end()) == present;
    }, kTrayWaitMs);
}

GameWindow::GameWindow(const wchar_t* address) {
    // The count taken before creation lets the wait below recognise the browser this window makes,
    // not an earlier one.
    const size_t browsersBefore = Fakes().CreatedCount();
    m_frame = new CMircroClientPlayFrame();
    m_frame->SetGameUrl(address);
    m_window = m_frame->Create(nullptr, kGameWindowTitle, kGameWindowStyle, 0, 0, 0, 0, 0, nullptr);
    REQUIRE(m_window != nullptr);
    m_frame->CenterWindow();
    ::SendMessageW(m_window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // The browser is created at the window's first layout pass.
    REQUIRE(PumpUntil([&] { return Fakes().CreatedCount() > browsersBefore; }, kBrowserWaitMs));
    // Last() is taken as this window's browser because the count rose during the wait.
    m_browser = Fakes().Last();
    // The extra 100 ms handles messages posted around the browser's creation before the test
    // continues.
    PumpFor(100);
}

// The shipped keyword is saved before it is replaced, and the destructor writes it back, so one
// test's keyword does not reach the next.
KeywordOverride::KeywordOverride(const wchar_t* keyword) : m_saved(GetClientConfig()->GetPlayGamekeyWord()) {
    GetClientConfig()->SetConfigValue(L"playGamekeyWord", keyword);
}

KeywordOverride::~KeywordOverride() { GetClientConfig()->SetConfigValue(L"playGamekeyWord", m_saved); }

StandaloneFrame::StandaloneFrame() {
    m_frame = new CMircroClientWebFrame();
    m_window = m_frame->Create(nullptr, kLoginFrameTitle, kLoginFrameStyle, 0, 0, 0, 0, 0, nullptr);
    REQUIRE(m_window != nullptr);
}

StandaloneFrame::~StandaloneFrame() {
    // The frame deletes itself with its window, so only the window is destroyed. IsWindow covers a
    // test that already closed it.
    if (::IsWindow(m_window)) ::DestroyWindow(m_window);
    PumpFor(50);
}

FakeBrowser* StandaloneFrame::ShowAt(int x, int y, int width, int height) {
    const size_t browsersBefore = Fakes().CreatedCount();
    // UpdatePosition takes left, top, right and bottom. For example, (10, 20, 300, 200) gives
    // right 310 and bottom 220.
    m_frame->UpdatePosition(x, y, x + width, y + height);
    REQUIRE(PumpUntil([&] { return Fakes().CreatedCount() > browsersBefore; }, kBrowserWaitMs));
    PumpFor(100);
    return Fakes().Last();
}

GameWindow::~GameWindow() {
    if (::IsWindow(m_window)) ::DestroyWindow(m_window);
    PumpFor(50);
}

BoxAnswerer::BoxAnswerer(int button) : m_button(button) {
    // m_button is set in the initialiser list before the thread starts, so Run sees it from its
    // first pass.
    m_thread = ::CreateThread(nullptr, 0, &BoxAnswerer::Run, this, 0, nullptr);
}

BoxAnswerer::~BoxAnswerer() {
    ::InterlockedExchange(&m_stop, 1);
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
}

std::wstring BoxAnswerer::LastText() const {
    return m_lastText;
}

DWORD WINAPI BoxAnswerer::Run(void* self) {
    auto* answerer = static_cast<BoxAnswerer*>(self);
    std::vector<HWND> answered;
    // A compare-exchange of 0 with 0 serves as an atomic read of m_stop.
    while (::InterlockedCompareExchange(&answerer->m_stop, 0, 0) == 0) {
        HWND box = nullptr;
        // Only visible boxes of this process are answered. Boxes of other processes and hidden
        // ones are skipped.
        while ((box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(box, &process);
            if (process != ::GetCurrentProcessId() || !::IsWindowVisible(box)) continue;
            bool seen = false;
            // answered keeps every box already handled, so a box that is still closing is not
            // answered twice.
            for (HWND old : answered) seen = seen || old == box;
            if (seen) continue;
            answered.push_back(box);
            ::GetDlgItemTextW(box, 0xFFFF, answerer->m_lastText, 255);
            ::InterlockedIncrement(&answerer->m_count);
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answerer->m_button, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(box, answerer->m_button)));
        }
        ::Sleep(kBoxPollMs);
    }
    return 0;
}

VARIANT_BOOL ReportNavigation(CMircroClientWebFrame& frame, const wchar_t* address) {
    VARIANT url;
    ::VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = ::SysAllocString(address);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // Only the URL and the cancel flag are passed; every other argument is null.
    frame.BeforeNavigate2(nullptr, &url, nullptr, nullptr, nullptr, nullptr, &cancel);
    ::VariantClear(&url);
    return cancel;
}

HWND PageWindow(FakeBrowser* browser) {
    HWND page = nullptr;
    REQUIRE(browser != nullptr);
    // Only S_OK is accepted, so a browser without a page window fails the test here.
    REQUIRE(browser->GetWindow(&page) == S_OK);
    return page;
}

namespace {

std::vector<std::wstring> g_shellOpened;

}  // namespace

RecordedShellOpen::RecordedShellOpen() {
    // The recorder captures nothing and writes to the file-level list. The list is cleared at
    // start and end, so each recording begins and ends empty.
    g_shellOpened.clear();
    SetShellOpener([](const wchar_t* target, const wchar_t* verb) {
        // For example, verb "open" with target "C:\x" is recorded as "open C:\x".
        g_shellOpened.push_back(std::wstring(verb) + L" " + target);
    });
}

RecordedShellOpen::~RecordedShellOpen() {
    // The opener is unset before the list is cleared, so no call can add to it afterwards.
    SetShellOpener(nullptr);
    g_shellOpened.clear();
}

std::vector<std::wstring>& RecordedShellOpen::Opened() { return g_shellOpened; }
