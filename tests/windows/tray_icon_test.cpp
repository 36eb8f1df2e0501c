// The notification-area icon: the record the game window registers, how the
// game window answers the icon's callbacks, its menu and the menu's items,
// and the record's own limits.
#include <doctest/doctest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/support/shell_fixture.h"
#include "tests/windows/menu_driver.h"
#include "windows/play_frame.h"
#include "windows/tray_icon.h"

namespace {

// The full record of Windows Vista and later, hBalloonIcon included.
constexpr DWORD kFullRecordSize = sizeof(void*) == 8 ? 976 : 956;

constexpr wchar_t kGameAddress[] = L"http://127.0.0.1:1/start?client=pc";
constexpr size_t kTipChars = 128;

// A plain hidden window to own icons in the record's own tests.
class OwnerWindow {
public:
    OwnerWindow() : m_window(::CreateWindowW(L"STATIC", L"tray owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                             nullptr, nullptr)) {
        REQUIRE(m_window != nullptr);
    }
    ~OwnerWindow() { ::DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }

private:
    HWND m_window;
};

HICON SmallProgramIcon() {
    return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(MC_ID_PROGRAM_ICON), IMAGE_ICON,
                                           ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
}

// True while `icon` is a live icon handle.
bool IconExists(HICON icon) {
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info)) return false;
    // GetIconInfo hands out copies of the icon's bitmaps.
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return true;
}

bool AllBytesAre(const unsigned char* bytes, size_t count, unsigned char value) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != value) return false;
    }
    return true;
}

}  // namespace

TEST_CASE("the game window registers its icon with the client title as tip, until it ends") {
    HWND owner = nullptr;
    HICON shown = nullptr;
    {
        GameWindow game(kGameAddress);
        owner = game.Handle();
        const NOTIFYICONDATAW& nid = game.Frame().GetTrayIcon().GetRecord();
        CHECK(nid.cbSize == kFullRecordSize);
        CHECK(nid.hWnd == owner);
        CHECK(nid.uID == 0);
        CHECK(nid.uFlags == (NIF_ICON | NIF_MESSAGE | NIF_TIP));
        CHECK(nid.uCallbackMessage == 1025);
        CHECK(nid.hIcon != nullptr);
        shown = nid.hIcon;
        CHECK(IconExists(shown));
        CHECK(std::wstring(nid.szTip) == L"Vantrel");
        CHECK(game.Frame().GetTrayIcon().GetOwner() == owner);
        CHECK(TrayIconRegistered(owner));
        // The notification area shows the client title as the icon's tip.
        CHECK(WaitShellTrayTip(L"Vantrel", true));
    }
    CHECK_FALSE(::IsWindow(owner));
    CHECK_FALSE(TrayIconRegistered(owner));
    CHECK(WaitShellTrayTip(L"Vantrel", false));
    // The window owned the icon it showed and destroyed it after removing it.
    CHECK_FALSE(IconExists(shown));
}

TEST_CASE("a left click, a double click or menu item 40006 shows a hidden game window and changes no other") {
    struct Trigger {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Trigger triggers[] = {
        {"left click", WM_TRAYICON, 0, WM_LBUTTONDOWN},
        {"double click", WM_TRAYICON, 0, WM_LBUTTONDBLCLK},
        {"menu item", WM_COMMAND, MC_ID_SHOW_GAME, 0},
    };
    struct State {
        const char* name;
        int show;   // brought about before the trigger
        bool visible, zoomed, iconic;   // expected after it
    };
    const State states[] = {
        {"maximised", SW_SHOWMAXIMIZED, true, true, false},
        {"restored", SW_RESTORE, true, false, false},
        {"minimised", SW_MINIMIZE, true, false, true},
        {"hidden", SW_HIDE, true, false, false},
    };
    GameWindow game(kGameAddress);
    const HWND window = game.Handle();
    for (const Trigger& trigger : triggers) {
        for (const State& state : states) {
            const std::string caseName = std::string(trigger.name) + " on " + state.name;
            CAPTURE(caseName);
            ::ShowWindow(window, SW_RESTORE);
            ::ShowWindow(window, state.show);
            PumpFor(50);
            ::SendMessageW(window, trigger.msg, trigger.wParam, trigger.lParam);
            PumpFor(50);
            CHECK(bool(::IsWindowVisible(window)) == state.visible);
            CHECK(bool(::IsZoomed(window)) == state.zoomed);
            CHECK(bool(::IsIconic(window)) == state.iconic);
        }
    }
}

TEST_CASE("the callback is answered 1 and other mouse messages change nothing") {
    GameWindow game(kGameAddress);
    const HWND window = game.Handle();
    ::ShowWindow(window, SW_HIDE);
    for (LPARAM mouse : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONDOWN}) {
        CAPTURE(mouse);
        CHECK(::SendMessageW(window, WM_TRAYICON, 0, mouse) == 1);
        CHECK_FALSE(::IsWindowVisible(window));
    }
    CHECK(::SendMessageW(window, WM_TRAYICON, 0, WM_LBUTTONDOWN) == 1);
    CHECK(::IsWindowVisible(window));
}

TEST_CASE("a 200-character tip is cut to 127 characters and the terminator, inside the record") {
    // The record lives between two guard areas in a buffer filled with a pattern.
    constexpr size_t kGuard = 64;
    constexpr unsigned char kPattern = 0xA5;
    alignas(CTrayIcon) unsigned char buffer[kGuard + sizeof(CTrayIcon) + kGuard];
    std::memset(buffer, kPattern, sizeof(buffer));
    auto* icon = new (buffer + kGuard) CTrayIcon();

    std::wstring tip;
    for (int i = 0; i < 200; ++i) tip += static_cast<wchar_t>(L'A' + i % 26);
    OwnerWindow owner;
    icon->AddIcon(owner.Handle(), SmallProgramIcon(), tip.c_str());

    const NOTIFYICONDATAW& nid = icon->GetRecord();
    CHECK(std::wstring(nid.szTip) == tip.substr(0, kTipChars - 1));
    CHECK(nid.szTip[kTipChars - 1] == L'\0');
    // Everything after the tip field in the record stays zero ...
    const auto* record = reinterpret_cast<const unsigned char*>(&nid);
    const size_t afterTip = offsetof(NOTIFYICONDATAW, szTip) + sizeof(nid.szTip);
    CHECK(AllBytesAre(record + afterTip, sizeof(nid) - afterTip, 0));
    // ... and nothing around the object is touched.
    CHECK(AllBytesAre(buffer, kGuard, kPattern));
    CHECK(AllBytesAre(buffer + kGuard + sizeof(CTrayIcon), kGuard, kPattern));
    CHECK(TrayIconRegistered(owner.Handle()));
    CHECK(WaitShellTrayTip(tip.substr(0, kTipChars - 1), true));

    icon->~CTrayIcon();
    CHECK_FALSE(TrayIconRegistered(owner.Handle()));
}

TEST_CASE("tips up to 127 characters are kept whole; a null tip sets no tip flag") {
    OwnerWindow owner;
    for (size_t length : {size_t(0), size_t(1), size_t(126), size_t(127)}) {
        CAPTURE(length);
        CTrayIcon icon;
        const std::wstring tip(length, L'x');
        icon.AddIcon(owner.Handle(), SmallProgramIcon(), tip.c_str());
        CHECK(std::wstring(icon.GetRecord().szTip) == tip);
        CHECK(icon.GetRecord().uFlags == (NIF_ICON | NIF_MESSAGE | NIF_TIP));
    }
    CTrayIcon icon;
    icon.AddIcon(owner.Handle(), SmallProgramIcon(), nullptr);
    CHECK(icon.GetRecord().uFlags == (NIF_ICON | NIF_MESSAGE));
    CHECK(icon.GetRecord().szTip[0] == L'\0');
    CHECK(icon.GetRecord().cbSize == kFullRecordSize);
    CHECK(TrayIconRegistered(owner.Handle()));
}

TEST_CASE("RemoveIcon unregisters and clears the record; a second call removes no icon") {
    OwnerWindow owner;
    CTrayIcon icon;
    icon.AddIcon(owner.Handle(), SmallProgramIcon(), L"Vantrel");
    REQUIRE(TrayIconRegistered(owner.Handle()));

    icon.RemoveIcon();
    CHECK_FALSE(TrayIconRegistered(owner.Handle()));
    CHECK(icon.GetOwner() == nullptr);
    const auto* record = reinterpret_cast<const unsigned char*>(&icon.GetRecord());
    CHECK(AllBytesAre(record, sizeof(NOTIFYICONDATAW), 0));

    // Another icon is registered under the same owner and identifier; a
    // second RemoveIcon must not take it away, as it would if the record
    // still named the owner.
    NOTIFYICONDATAW other = {};
    other.cbSize = sizeof(other);
    other.hWnd = owner.Handle();
    other.uFlags = NIF_ICON;
    other.hIcon = SmallProgramIcon();
    REQUIRE(::Shell_NotifyIconW(NIM_ADD, &other));
    icon.RemoveIcon();
    CHECK(TrayIconRegistered(owner.Handle()));
    ::Shell_NotifyIconW(NIM_DELETE, &other);
}

TEST_CASE("a right click on the icon opens its menu at the cursor, loaded anew each time") {
    GameWindow game(kGameAddress);
    const HWND window = game.Handle();
    CommandRecorder recorder(window);
    BoxAnswerer answerer(IDNO);
    // The two items of menu 105 with the mute switch and a separator
    // between them; no boss key was registered in this process.
    const std::vector<std::pair<UINT, std::wstring>> kItems = {
        {MC_ID_SHOW_GAME, L"显示游戏界面"},
        {MC_ID_MUTE, L"静音"},
        {0, L""},
        {MC_ID_EXIT_GAME, L"退出游戏"},
    };
    struct Click {
        const char* what;
        POINT cursor;
        bool hiddenBefore;          // the game window is hidden when the menu opens
        UINT choose;                // item identifier, or 0 to close the menu with Escape
        std::vector<UINT> commands; // WM_COMMAND identifiers that reach the game window
        LONG boxes;                 // exit confirmations asked so far
    };
    const Click clicks[] = {
        {"closed with Escape", {321, 234}, false, 0, {}, 0},
        {"show the game window, chosen while hidden", {777, 555}, true, MC_ID_SHOW_GAME, {MC_ID_SHOW_GAME}, 0},
        {"quit the game, answered No", {150, 400}, false, MC_ID_EXIT_GAME, {MC_ID_EXIT_GAME}, 1},
    };
    HMENU previous = nullptr;
    for (const Click& click : clicks) {
        CAPTURE(std::string(click.what));
        ::ShowWindow(window, click.hiddenBefore ? SW_HIDE : SW_SHOW);
        PumpFor(50);
        recorder.TakeCommands();
        REQUIRE(::SetCursorPos(click.cursor.x, click.cursor.y));
        PumpFor(50);

        MenuDriver driver(click.choose);
        // The menu's loop runs inside the handling of the callback.
        CHECK(::SendMessageW(window, WM_TRAYICON, 0, WM_RBUTTONDOWN) == 1);
        const ShownMenu& shown = driver.Result();
        REQUIRE(shown.seen);
        CHECK_FALSE(shown.forced);
        // Top-left corner at the cursor.
        CHECK(shown.rect.left == click.cursor.x);
        CHECK(shown.rect.top == click.cursor.y);
        CHECK(shown.items == kItems);
        // Loaded afresh: another menu than last time, and last time's was
        // released when it closed.
        CHECK(shown.menu != previous);
        if (previous != nullptr) CHECK_FALSE(::IsMenu(previous));
        previous = shown.menu;

        // The chosen item arrives afterwards, as a command to the game window.
        PumpFor(300);
        CHECK(recorder.TakeCommands() == click.commands);
        CHECK(answerer.Count() == click.boxes);
        CHECK(::IsWindowVisible(window));
        CHECK(::IsWindow(window));
    }
    CHECK(answerer.LastText() == L"正在游戏是否退出？");
    PumpFor(100);
    CHECK_FALSE(::IsMenu(previous));
}
