// The game window's player keys besides the zoom, read before the page sees
// them: Ctrl+M mutes and unmutes the shell's sound, F11 switches full screen
// and F12 takes a screenshot. Each counts only without other modifiers
// (Ctrl+Alt is AltGr, which types characters), and a key held down counts
// once: its repeats are taken too, but do nothing.
#pragma once

#include <windows.h>

enum class PlayerKey {
    None,        // not one of them: the key goes on to the window or the page
    Mute,        // Ctrl+M
    FullScreen,  // F11
    Screenshot,  // F12
};

struct PlayerKeyPress {
    PlayerKey key = PlayerKey::None;
    bool repeat = false;  // the key was already down: do nothing
};

// Reads a key press (WM_KEYDOWN, with the keyboard state of the thread that
// retrieved it).
PlayerKeyPress ReadPlayerKey(const MSG& msg);
