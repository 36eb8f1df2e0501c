// The boss key: a system-wide hotkey (Alt+Shift+Q unless the settings'
// `bossKey` names another, none when it is empty) that hides every window
// of the shell at once, and brings back exactly what was shown when it is
// pressed again: each window as it was (maximised, restored, minimised or
// full screen, since a hidden window keeps its placement), the one that was
// active made active again, with the focus where it was. Watchers (the game
// window with its notification-area icon, the player's sound) hear of both.
//
// The hotkey belongs to the login window, which lives for the whole run;
// another program holding the same combination leaves the shell without it
// (Unavailable), and then nothing can hide the shell, which could not be
// brought back.
#pragma once

#include <windows.h>

#include <vector>

#include "config/key_combination.h"
#include "toolkit/core/ui_string.h"
#include "toolkit/win32/scoped_win.h"

class IBossKeyWatcher {
public:
    // The shell has just been hidden (true), or shown again (false).
    virtual void OnShellHidden(bool hidden) = 0;

protected:
    ~IBossKeyWatcher() = default;
};

class CBossKey {
public:
    // The hotkey's identifier in WM_HOTKEY.
    static constexpr int kHotKeyId = 0x4253;  // "BS"

    enum class State {
        Off,          // not registered (yet), or the settings turn it off or name nothing it can read
        Unavailable,  // not registered: another program holds the combination
        Ready,        // registered
    };

    CBossKey() = default;
    CBossKey(const CBossKey&) = delete;
    CBossKey& operator=(const CBossKey&) = delete;

    // Reads the `bossKey` setting and registers its combination for
    // `window`, which then receives WM_HOTKEY.
    void Register(HWND window, const CUIString& setting);

    State GetState() const { return m_state; }
    // The combination the settings name (none when Off).
    const KeyCombination& GetKeys() const { return m_keys; }
    bool IsHidden() const { return m_hidden; }

    // WM_HOTKEY with `id`: hides the shell, or shows it when hidden; true
    // when `id` is the boss key's.
    bool OnHotKey(WPARAM id);
    // Hides every shown window of the process; nothing unless Ready and shown.
    void Hide();
    // Shows again what Hide hid; nothing unless hidden.
    void Show();

    // A watcher is removed before it goes.
    void AddWatcher(IBossKeyWatcher* watcher);
    void RemoveWatcher(IBossKeyWatcher* watcher);

private:
    void Tell(bool hidden);

    ScopedHotKey m_hotKey;
    State m_state = State::Off;
    KeyCombination m_keys;
    bool m_hidden = false;
    // What Hide hid, top of the stacking order first; the window that was
    // active and the one with the focus.
    std::vector<HWND> m_hiddenWindows;
    HWND m_active = nullptr;
    HWND m_focus = nullptr;
    std::vector<IBossKeyWatcher*> m_watchers;
};
