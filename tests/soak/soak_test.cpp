// Long use of the shell's windows in one process, as start-up makes them:
// thousands of repaints, a thousand matching navigations after the hand-off
// and a thousand minimise, restore, maximise and move cycles must leave the
// GDI objects the toolkit holds, the process's GDI and USER object counts and
// its private bytes where they were after the first hundred, and leave the login page frame over the web area
// and the game window's rounded region fitting the window.
//
// The cases run in file order and share one login window (a process-wide
// singleton that hands off once): the login window's cases come before the
// hand-off, the game window's after it.
#include <doctest/doctest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "toolkit/win32/scoped_win.h"
#include "tests/support/shell_fixture.h"
#include "windows/login_window.h"
#include "windows/play_frame.h"
#include "windows/web_frame.h"

namespace {

constexpr DWORD kPopupStyle = 0x96C80000;
constexpr DWORD kWaitMs = 5000;
constexpr wchar_t kStampedLoginPage[] = L"http://127.0.0.1:1/login";
constexpr wchar_t kMatchingAddress[] = L"http://127.0.0.1:1/start?client=pc&server=1";

// How many times each long-use step is repeated, and after how many the
// baseline is taken: whatever the first runs set up once (caches, fonts,
// heap growth) is in the baseline, anything a single run leaks is not.
constexpr int kRepaints = 10000;
constexpr int kNavigations = 1000;
constexpr int kWindowCycles = 1000;
constexpr int kWarmUp = 100;

// Tolerances against the baseline. A leak of one GDI or USER object per run
// shows as hundreds; a leak of a quarter kilobyte per run as more than the
// memory tolerance even over the 900 runs after the baseline of the shortest
// step. Where objects are not counted (Wine), a leaked bitmap per run still
// shows in private bytes.
constexpr long kObjectTolerance = 2;
constexpr long long kPrivateBytesTolerance = 128 * 1024;

struct Usage {
    long heldGdiObjects = 0;  // in the toolkit's GDI holders, counted on every system
    long gdiObjects = 0;
    long userObjects = 0;
    long long privateBytes = 0;
};

// The process's committed private memory, summed over its address space.
// GetProcessMemoryInfo's PrivateUsage would say the same on Windows, but
// Wine leaves it 0.
long long CommittedPrivateBytes() {
    long long total = 0;
    MEMORY_BASIC_INFORMATION region = {};
    const char* at = nullptr;
    while (::VirtualQuery(at, &region, sizeof(region)) == sizeof(region)) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += static_cast<long long>(region.RegionSize);
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

Usage MeasureUsage() {
    Usage usage;
    const HANDLE self = ::GetCurrentProcess();
    usage.heldGdiObjects = LiveGdiObjectCount();
    usage.gdiObjects = static_cast<long>(::GetGuiResources(self, GR_GDIOBJECTS));
    usage.userObjects = static_cast<long>(::GetGuiResources(self, GR_USEROBJECTS));
    usage.privateBytes = CommittedPrivateBytes();
    return usage;
}

// Whether this system counts a process's GDI and USER objects at all: Wine's
// GetGuiResources answers 0 whatever the process holds. Decided once by
// making objects and watching the counts.
bool SystemCountsObjects() {
    static const bool counts = [] {
        const HANDLE self = ::GetCurrentProcess();
        const DWORD gdiBefore = ::GetGuiResources(self, GR_GDIOBJECTS);
        const DWORD userBefore = ::GetGuiResources(self, GR_USEROBJECTS);
        HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        const bool seen = ::GetGuiResources(self, GR_GDIOBJECTS) > gdiBefore &&
                          ::GetGuiResources(self, GR_USEROBJECTS) > userBefore;
        ::DestroyWindow(window);
        ::DeleteObject(brush);
        return seen;
    }();
    return counts;
}

void CheckUsageKept(const Usage& baseline, const Usage& after) {
    CAPTURE(baseline.heldGdiObjects);
    CAPTURE(after.heldGdiObjects);
    CAPTURE(baseline.gdiObjects);
    CAPTURE(after.gdiObjects);
    CAPTURE(baseline.userObjects);
    CAPTURE(after.userObjects);
    CAPTURE(baseline.privateBytes);
    CAPTURE(after.privateBytes);
    MESSAGE("private bytes changed by " << (after.privateBytes - baseline.privateBytes));
    // Every bitmap, font, brush and pen the toolkit makes lives in a holder,
    // so what the holders own must come back to the baseline exactly.
    CHECK(after.heldGdiObjects == baseline.heldGdiObjects);
    if (SystemCountsObjects()) {
        CHECK(after.gdiObjects - baseline.gdiObjects <= kObjectTolerance);
        CHECK(after.userObjects - baseline.userObjects <= kObjectTolerance);
    } else {
        MESSAGE("this system does not count GDI and USER objects; only private bytes are compared");
    }
    CHECK(after.privateBytes - baseline.privateBytes <= kPrivateBytesTolerance);
}

// Runs `step` `count` times and checks that the usage after all of them
// matches the usage after the first kWarmUp.
void CheckStepKeepsUsage(int count, const std::function<void()>& step) {
    for (int i = 0; i < kWarmUp; ++i) step();
    PumpFor(50);
    const Usage baseline = MeasureUsage();
    const DWORD started = ::GetTickCount();
    for (int i = kWarmUp; i < count; ++i) step();
    PumpFor(50);
    MESSAGE((count - kWarmUp) << " runs after the warm-up took " << (::GetTickCount() - started) << " ms");
    CheckUsageKept(baseline, MeasureUsage());
}

void Repaint(HWND window) {
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
}

// The login window as start-up makes it, with its frame's stand-in browser on
// the stamped login page.
struct Session {
    CMicroClientLogin* login = nullptr;
    CMircroClientWebFrame* frame = nullptr;
    FakeBrowser* loginBrowser = nullptr;

    Session() {
        login = GetLoginWindow();
        REQUIRE(login != nullptr);
        REQUIRE(login->Create(nullptr, L"Vantrel", kPopupStyle, 0, 0, 0, 0, 0, nullptr) != nullptr);
        login->CenterWindow();
        ::ShowWindow(login->GetHWND(), SW_SHOWNORMAL);
        frame = login->GetWebFrame();
        REQUIRE(frame != nullptr);
        REQUIRE(PumpUntil([&] {
            loginBrowser = Fakes().Last();
            return loginBrowser != nullptr && !loginBrowser->navigations.empty() &&
                   loginBrowser->navigations.back() == kStampedLoginPage;
        }, kWaitMs));
    }

    VARIANT_BOOL Navigate(const wchar_t* address) { return ReportNavigation(*frame, address); }

    HWND Game() const { return frame->GetPlayFrame() != nullptr ? frame->GetPlayFrame()->GetHWND() : nullptr; }

    // The first matching navigation: the game window opens.
    HWND HandOff() {
        if (Game() == nullptr) {
            CHECK(Navigate(kMatchingAddress) == VARIANT_TRUE);
            PumpFor(200);
        }
        REQUIRE(Game() != nullptr);
        return Game();
    }
};

Session& TheSession() {
    static Session session;
    return session;
}

// The login page frame lies over loginWebRect of the login window's client area.
void CheckFrameOverWebArea(Session& s) {
    const UIRect& web = GetClientConfig()->GetLoginWebRect();
    const RECT login = WindowRect(s.login->GetHWND());
    const RECT frame = WindowRect(s.frame->GetHWND());
    CHECK(frame.left - login.left == web.left);
    CHECK(frame.top - login.top == web.top);
    CHECK(frame.right - frame.left == web.right - web.left);
    CHECK(frame.bottom - frame.top == web.bottom - web.top);
    CHECK(::IsWindowVisible(s.frame->GetHWND()));
}

// The game window's rounded region spans the whole window: its bounds are the
// window's size, the corner pixel is cut off and the middle is inside.
void CheckGameRegion(HWND game) {
    const RECT window = WindowRect(game);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    REQUIRE(::GetWindowRgn(game, region) != ERROR);
    RECT box = {};
    ::GetRgnBox(region, &box);
    CHECK(box.left == 0);
    CHECK(box.top == 0);
    CHECK(box.right == width);
    CHECK(box.bottom == height);
    CHECK_FALSE(::PtInRegion(region, 0, 0));
    CHECK(::PtInRegion(region, width / 2, height / 2));
    ::DeleteObject(region);
}

// One cycle: minimise, restore, maximise, restore, and a move that ends
// where it began.
void CycleWindow(HWND window) {
    ::ShowWindow(window, SW_MINIMIZE);
    ::ShowWindow(window, SW_RESTORE);
    ::ShowWindow(window, SW_MAXIMIZE);
    ::ShowWindow(window, SW_RESTORE);
    const RECT at = WindowRect(window);
    ::SetWindowPos(window, nullptr, at.left + 13, at.top - 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(window, nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TEST_CASE("the private-bytes measure sees heap and virtual memory that is not given back") {
    // Without this the comparisons below could not be trusted to fail.
    struct Case {
        const char* name;
        void* (*take)();
        void (*give)(void*);
    };
    const Case cases[] = {
        {"virtual memory", [] { return ::VirtualAlloc(nullptr, 4 * kPrivateBytesTolerance, MEM_COMMIT, PAGE_READWRITE); },
         [](void* block) { ::VirtualFree(block, 0, MEM_RELEASE); }},
        {"the C++ heap in small blocks", [] {
             // Half a megabyte in blocks of 64 bytes, as a small leak leaves it.
             auto* blocks = new std::vector<std::unique_ptr<char[]>>();
             for (int i = 0; i < 8000; ++i) blocks->push_back(std::make_unique<char[]>(64));
             return static_cast<void*>(blocks);
         },
         [](void* blocks) { delete static_cast<std::vector<std::unique_ptr<char[]>>*>(blocks); }},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        const Usage before = MeasureUsage();
        void* taken = c.take();
        const Usage after = MeasureUsage();
        CHECK(after.privateBytes - before.privateBytes > kPrivateBytesTolerance);
        c.give(taken);
    }
    const std::string counting = SystemCountsObjects() ? "available" : "not available";
    MESSAGE("GDI and USER object counts are " << counting << " here");
}

TEST_CASE("repainting the login window and its login page frame many times keeps the usage") {
    Session& s = TheSession();
    struct Case {
        const char* name;
        HWND window;
    };
    const Case cases[] = {
        {"login window", s.login->GetHWND()},
        {"login page frame", s.frame->GetHWND()},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        REQUIRE(::IsWindowVisible(c.window));
        CheckStepKeepsUsage(kRepaints, [&] { Repaint(c.window); });
    }
}

TEST_CASE("minimising, restoring, maximising and moving the login window keeps its frame over the web area") {
    Session& s = TheSession();
    const HWND login = s.login->GetHWND();
    const RECT start = WindowRect(login);
    CheckStepKeepsUsage(kWindowCycles, [&] { CycleWindow(login); });
    PumpFor(100);
    CHECK(WindowRect(login).left == start.left);
    CHECK(WindowRect(login).top == start.top);
    CheckFrameOverWebArea(s);
}

TEST_CASE("after the hand-off, repeated matching navigations keep one game window and the usage") {
    Session& s = TheSession();
    const HWND game = s.HandOff();
    CheckStepKeepsUsage(kNavigations, [&] { CHECK(s.Navigate(kMatchingAddress) == VARIANT_TRUE); });
    CHECK(s.Game() == game);
    CHECK(::IsZoomed(game));
    CHECK_FALSE(::IsWindowVisible(s.login->GetHWND()));
    CHECK_FALSE(::IsWindowVisible(s.frame->GetHWND()));
}

TEST_CASE("repainting the game window many times keeps the usage") {
    const HWND game = TheSession().HandOff();
    REQUIRE(::IsWindowVisible(game));
    CheckStepKeepsUsage(kRepaints, [&] { Repaint(game); });
}

TEST_CASE("minimising, restoring, maximising and moving the game window keeps its region fitting the window") {
    const HWND game = TheSession().HandOff();
    ::ShowWindow(game, SW_RESTORE);
    PumpFor(100);
    CheckStepKeepsUsage(kWindowCycles, [&] { CycleWindow(game); });
    PumpFor(100);
    CheckGameRegion(game);
    ::ShowWindow(game, SW_MAXIMIZE);
    PumpFor(100);
    CHECK(SameRect(WindowRect(game), WorkAreaOf(game)));
    CheckGameRegion(game);
}
