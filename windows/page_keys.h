// The keys and buttons that would take the player out of the game (Backspace
// outside a text field, Alt+Left, Alt+Right, the Browser Back and Forward
// keys, the mouse's side buttons, Ctrl+N, Ctrl+O, Ctrl+P, Ctrl+L), taken
// from the message loop's first step before the page sees them, and the
// reload keys F5 and Ctrl+R. The rules are PageKeyActionOf
// (windows/core/page_key_rules.h); this reads the messages.
#pragma once

#include <windows.h>

class CWebBrowserUI;

namespace PageKeys {

enum class Input {
    Other,     // not one of them: it goes on to the window or the page
    Dropped,   // taken: it does nothing
    Reload,    // F5 or Ctrl+R: the window decides (it is not taken yet)
};

// Reads a message of the loop's first step (key presses and releases,
// Alt key presses, side-button presses and releases, application
// commands), with the keyboard state of the thread that retrieved it.
// `browser` is the window's browser, whose page is asked where its focus is
// when Backspace is pressed; null leaves Backspace to the page.
Input Take(const MSG& msg, CWebBrowserUI* browser);

}  // namespace PageKeys
