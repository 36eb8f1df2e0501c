// The game window's mute switch and boss key entry in process: Ctrl+M and
// the menu entry "静音" mute and unmute the process's own audio session, and
// the check mark follows; without a sound device the entry is greyed and the
// key does nothing; the boss key entry names the combination, is greyed when
// another program holds it, is left out when the settings turn it off, and
// hides the shell when chosen.
//
// The session is the one the shell holds (SoundMute::Session): Wine makes a
// new session for every request and has no session enumerator, so this
// process cannot see the shell's session any other way. The sound cases run
// twice from CTest (tests/windows/CMakeLists.txt), each with a HOME of its
// own: with ALSA's null device in its .asoundrc, where Wine gives an
// endpoint and a session, and with an ALSA configuration that opens no
// device, where Wine has no endpoint.
#include <doctest/doctest.h>

#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <string>
#include <utility>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/support/shell_fixture.h"
#include "tests/windows/menu_driver.h"
#include "toolkit/win32/message_loop.h"
#include "toolkit/win32/scoped_win.h"
#include "windows/login_window.h"
#include "windows/play_frame.h"
#include "windows/sound_mute.h"
#include "windows/tray_icon.h"

namespace {

constexpr wchar_t kGameAddress[] = L"http://127.0.0.1:1/start?client=pc";

// Whether this process finds a default output device, as the shell looks for one.
bool HasOutputDevice() {
    ScopedComPtr<IMMDeviceEnumerator> devices;
    if (FAILED(::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IMMDeviceEnumerator), devices.PutVoid())) ||
        !devices) {
        return false;
    }
    ScopedComPtr<IMMDevice> device;
    return SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eMultimedia, device.Put())) && device;
}

SoundMute& Sound() {
    CMicroClientLogin* login = GetLoginWindow();
    REQUIRE(login != nullptr);
    return login->GetSound();
}

// Ctrl+M as the message loop sees it coming from the page's window, with
// Ctrl held in this thread's keyboard state; true when the loop took it.
bool PressCtrlM(HWND target) {
    BYTE old[256] = {};
    ::GetKeyboardState(old);
    BYTE held[256] = {};
    ::GetKeyboardState(held);
    held[VK_CONTROL] = 0x80;
    ::SetKeyboardState(held);
    MSG msg = {target, WM_KEYDOWN, 'M', 1, ::GetTickCount(), {0, 0}};
    const bool taken = UIMessageLoop::Translate(&msg);
    ::SetKeyboardState(old);
    return taken;
}

// Opens the icon's menu and closes it with Escape, or chooses `choose`.
ShownMenu OpenMenu(HWND game, UINT choose = 0) {
    MenuDriver driver(choose);
    ::SendMessageW(game, WM_TRAYICON, 0, WM_RBUTTONDOWN);
    ShownMenu shown = driver.Result();
    REQUIRE(shown.seen);
    PumpFor(200);
    return shown;
}

// The state of the menu entry `id` as shown (MF_CHECKED, MF_GRAYED ...),
// or -1 without such an entry.
int EntryState(const ShownMenu& menu, UINT id) {
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].first == id) return static_cast<int>(menu.states[i]);
    return -1;
}

std::wstring EntryText(const ShownMenu& menu, UINT id) {
    for (const auto& item : menu.items)
        if (item.first == id) return item.second;
    return L"";
}

// The mute state of the session the shell holds.
bool SessionMuted() {
    ISimpleAudioVolume* session = Sound().Session();
    REQUIRE(session != nullptr);
    BOOL muted = FALSE;
    REQUIRE(SUCCEEDED(session->GetMute(&muted)));
    return muted != FALSE;
}

// A plain window to hold hotkeys in this process.
class HotKeyOwner {
public:
    HotKeyOwner()
        : m_window(::CreateWindowW(L"STATIC", L"hotkeys", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {
        REQUIRE(m_window != nullptr);
    }
    ~HotKeyOwner() { ::DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }

private:
    HWND m_window;
};

}  // namespace

TEST_CASE("player sound with the null device: Ctrl+M and 静音 mute and unmute the process's session") {
    REQUIRE_MESSAGE(HasOutputDevice(), "this run's HOME must give ALSA's null device (.asoundrc)");
    GameWindow game(kGameAddress);
    const HWND page = PageWindow(game);
    CHECK_FALSE(Sound().IsMuted());

    struct Step {
        const char* how;
        bool key;    // Ctrl+M, or the menu entry chosen
        bool muted;  // afterwards
    };
    const Step steps[] = {
        {"Ctrl+M", true, true},
        {"Ctrl+M again", true, false},
        {"the menu entry", false, true},
        {"the menu entry again", false, false},
        {"Ctrl+M after the menu", true, true},
        {"the menu entry after Ctrl+M", false, false},
    };
    for (const Step& step : steps) {
        CAPTURE(step.how);
        if (step.key) {
            CHECK(PressCtrlM(page));
        } else {
            const ShownMenu before = OpenMenu(game.Handle(), MC_ID_MUTE);
            CHECK_FALSE(before.forced);
        }
        CHECK(Sound().IsMuted() == step.muted);
        CHECK(SessionMuted() == step.muted);
        // The check mark shows the state; the entry is there to choose.
        const ShownMenu shown = OpenMenu(game.Handle());
        const int state = EntryState(shown, MC_ID_MUTE);
        REQUIRE(state >= 0);
        CHECK(((state & MF_CHECKED) != 0) == step.muted);
        CHECK((state & MF_GRAYED) == 0);
        CHECK(EntryText(shown, MC_ID_MUTE) == L"静音");
        // Looked up again when the menu opened: the new session has the state too.
        CHECK(SessionMuted() == step.muted);
    }
    CHECK(::IsWindow(game.Handle()));
}

TEST_CASE("player sound with the null device: hidden by the boss key the shell is muted, then as the player chose") {
    REQUIRE_MESSAGE(HasOutputDevice(), "this run's HOME must give ALSA's null device (.asoundrc)");
    GameWindow game(kGameAddress);
    const HWND page = PageWindow(game);
    CBossKey& bossKey = GetLoginWindow()->GetBossKey();
    HotKeyOwner owner;
    bossKey.Register(owner.Handle(), L"Alt+Shift+Q");
    REQUIRE(bossKey.GetState() == CBossKey::State::Ready);
    for (bool playerMuted : {false, true}) {
        CAPTURE(playerMuted);
        if (Sound().IsMuted() != playerMuted) REQUIRE(PressCtrlM(page));
        bossKey.Hide();
        REQUIRE(bossKey.IsHidden());
        CHECK(SessionMuted());
        CHECK(Sound().IsMuted() == playerMuted);
        bossKey.Show();
        CHECK(SessionMuted() == playerMuted);
        CHECK(Sound().IsMuted() == playerMuted);
    }
    REQUIRE(PressCtrlM(page));
    CHECK_FALSE(SessionMuted());
    bossKey.Register(owner.Handle(), L"");
}

TEST_CASE("player sound without a device: 静音 is greyed and Ctrl+M does nothing") {
    REQUIRE_MESSAGE(!HasOutputDevice(), "this run's ALSA configuration must open no device (ALSA_CONFIG_PATH)");
    GameWindow game(kGameAddress);
    const HWND page = PageWindow(game);
    for (int press = 0; press < 2; ++press) {
        CAPTURE(press);
        // The key is the shell's all the same: it does not reach the page.
        CHECK(PressCtrlM(page));
        CHECK_FALSE(Sound().IsMuted());
        CHECK_FALSE(Sound().IsAvailable());
        CHECK(Sound().Session() == nullptr);
        const ShownMenu shown = OpenMenu(game.Handle(), MC_ID_MUTE);
        const int state = EntryState(shown, MC_ID_MUTE);
        REQUIRE(state >= 0);
        CHECK((state & MF_GRAYED) != 0);
        CHECK((state & MF_CHECKED) == 0);
        CHECK_FALSE(Sound().IsMuted());
    }
    CHECK(::IsWindow(game.Handle()));
    CHECK(::IsWindowVisible(game.Handle()));
}

TEST_CASE("the boss key entry names the combination, is greyed when taken, left out when off, and hides when chosen") {
    GameWindow game(kGameAddress);
    CBossKey& bossKey = GetLoginWindow()->GetBossKey();
    HotKeyOwner owner;
    HotKeyOwner other;

    struct Case {
        const char* what;
        const wchar_t* setting;
        bool takenFirst;      // another window holds Ctrl+F9 first
        const wchar_t* text;  // the entry, or null for none
        bool greyed;
    };
    const Case cases[] = {
        {"the default", L"Alt+Shift+Q", false, L"老板键 (Alt+Shift+Q)", false},
        {"another combination, written loosely", L"shift + ctrl + f9", false, L"老板键 (Ctrl+Shift+F9)", false},
        {"taken by another", L"Ctrl+Shift+F9", true, L"老板键 (Ctrl+Shift+F9) 不可用", true},
        {"turned off", L"", false, nullptr, false},
        {"not read", L"Alt+Foo", false, nullptr, false},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        if (c.takenFirst) {
            // Let go of the combination of the case before, then another takes it.
            bossKey.Register(owner.Handle(), L"");
            REQUIRE(::RegisterHotKey(other.Handle(), 7, MOD_CONTROL | MOD_SHIFT, VK_F9));
        }
        bossKey.Register(owner.Handle(), c.setting);
        if (c.takenFirst) {
            CHECK(bossKey.GetState() == CBossKey::State::Unavailable);
            ::UnregisterHotKey(other.Handle(), 7);
        }
        const ShownMenu shown = OpenMenu(game.Handle());
        const int state = EntryState(shown, MC_ID_BOSS_KEY);
        if (c.text == nullptr) {
            CHECK(state == -1);
            CHECK(bossKey.GetState() == CBossKey::State::Off);
            continue;
        }
        REQUIRE(state >= 0);
        CHECK(EntryText(shown, MC_ID_BOSS_KEY) == c.text);
        CHECK(((state & MF_GRAYED) != 0) == c.greyed);
        // The entries come before the exit item, the exit item last.
        CHECK(shown.items.back().first == MC_ID_EXIT_GAME);
    }

    // Chosen, the entry hides every window of the process and the icon; the
    // hotkey brings them back.
    bossKey.Register(owner.Handle(), L"Alt+Shift+Q");
    REQUIRE(bossKey.GetState() == CBossKey::State::Ready);
    REQUIRE(::IsWindowVisible(game.Handle()));
    REQUIRE(TrayIconRegistered(game.Handle()));
    OpenMenu(game.Handle(), MC_ID_BOSS_KEY);
    CHECK(bossKey.IsHidden());
    CHECK_FALSE(::IsWindowVisible(game.Handle()));
    CHECK_FALSE(TrayIconRegistered(game.Handle()));
    CHECK(bossKey.OnHotKey(CBossKey::kHotKeyId));
    CHECK_FALSE(bossKey.IsHidden());
    CHECK(::IsWindowVisible(game.Handle()));
    CHECK(::IsZoomed(game.Handle()));
    CHECK(TrayIconRegistered(game.Handle()));

    // Shown from outside while hidden (the icon is gone, so only another
    // program can send these): the boss key brings back all it hid and
    // stays in step, so that its next press hides again.
    struct Outside {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Outside outside[] = {
        {"the show-game entry", WM_COMMAND, MC_ID_SHOW_GAME, 0},
        {"a click on the icon", WM_TRAYICON, 0, WM_LBUTTONDOWN},
    };
    for (const Outside& o : outside) {
        CAPTURE(std::string(o.what));
        bossKey.Hide();
        REQUIRE(bossKey.IsHidden());
        ::SendMessageW(game.Handle(), o.msg, o.wParam, o.lParam);
        CHECK_FALSE(bossKey.IsHidden());
        CHECK(::IsWindowVisible(game.Handle()));
        CHECK(TrayIconRegistered(game.Handle()));
    }
    bossKey.Register(owner.Handle(), L"");
}
