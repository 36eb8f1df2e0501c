/*
 * Builds the notification-area pop-up from the menu resource: its first sub-menu gets the mute
 * entry, the boss key entry unless that is off, and a separator, each placed ahead of the exit
 * item. The returned ScopedMenu owns the whole loaded menu, so the caller must keep it alive while
 * the sub-menu is shown.
 */
#include "windows/tray_menu.h"

#include <string>

#include "resources/resource_ids.h"

std::wstring BossKeyEntryText(const KeyCombination& keys, bool available) {
    std::wstring text = std::wstring(kBossKeyEntryText) + L" (" + KeyCombinationText(keys) + L")";
    if (!available) text += std::wstring(L" ") + kUnavailableText;
    return text;
}

ScopedMenu LoadTrayMenu(HINSTANCE module, const TrayMenuEntries& entries) {
    ScopedMenu menu(::LoadMenuW(module, MAKEINTRESOURCEW(MC_ID_TRAY_MENU)));
    HMENU popup = menu ? ::GetSubMenu(menu.Get(), 0) : nullptr;
    if (popup == nullptr) return menu;
    // Each goes in before the exit item, so they come in this order.
    const UINT before = MF_BYCOMMAND | MF_STRING;
    ::InsertMenuW(popup, MC_ID_EXIT_GAME,
                  before | (entries.soundAvailable ? MF_ENABLED : MF_GRAYED) | (entries.muted ? MF_CHECKED : 0),
                  MC_ID_MUTE, kMuteEntryText);
    // Any state other than Off and Ready still lists the entry, greyed and marked unavailable.
    if (entries.bossKey != CBossKey::State::Off) {
        const bool ready = entries.bossKey == CBossKey::State::Ready;
        const std::wstring text = BossKeyEntryText(entries.bossKeys, ready);
        ::InsertMenuW(popup, MC_ID_EXIT_GAME, before | (ready ? MF_ENABLED : MF_GRAYED), MC_ID_BOSS_KEY, text.c_str());
    }
    ::InsertMenuW(popup, MC_ID_EXIT_GAME, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
    return menu;
}
