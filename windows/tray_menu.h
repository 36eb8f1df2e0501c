// The notification-area menu as the game window opens it: menu resource 105
// with its two items ("显示游戏界面", "退出游戏") and, before the exit item, the
// player's entries: "静音" with a check mark while the player has muted the
// shell (greyed without a sound device), and "老板键 (Alt+Shift+Q)" naming
// the boss key's combination (greyed, and saying "不可用", when another
// program holds it; left out when the settings turn the boss key off).
#pragma once

#include <windows.h>

#include <string>

#include "config/key_combination.h"
#include "toolkit/win32/scoped_win.h"
#include "windows/boss_key.h"

constexpr const wchar_t* kMuteEntryText = L"静音";
constexpr const wchar_t* kBossKeyEntryText = L"老板键";
constexpr const wchar_t* kUnavailableText = L"不可用";

struct TrayMenuEntries {
    bool soundAvailable = false;
    bool muted = false;
    CBossKey::State bossKey = CBossKey::State::Off;
    KeyCombination bossKeys;
};

// The boss key entry's text: "老板键 (Alt+Shift+Q)", with " 不可用" after it
// when `available` is false.
std::wstring BossKeyEntryText(const KeyCombination& keys, bool available);

// Loads menu 105 from `module` and adds the entries; null when the menu
// cannot be loaded. Its pop-up is the menu's first sub-menu.
ScopedMenu LoadTrayMenu(HINSTANCE module, const TrayMenuEntries& entries);
