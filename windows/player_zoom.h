// The player's zoom of the game page, in percent of the display's scale: 100
// at the start, changed in steps of 10 points between 50 and 300 by Ctrl
// with the wheel, with plus or minus (main keyboard or keypad), and back to
// 100 by Ctrl with 0 (main keyboard or keypad). It belongs to the game
// window and goes with it: nothing of it outlives a game. The steps
// themselves are ZoomSteps; this reads the keys and the wheel.
#pragma once

#include <windows.h>

#include "windows/core/zoom_steps.h"

class PlayerZoom {
public:
    // What a message did.
    enum class Input {
        Other,       // no zoom gesture: it goes on to the window or the page
        Unchanged,   // a zoom gesture that left the zoom as it was (at a limit, part of a notch)
        Changed,     // the zoom is now Percent()
    };

    // Takes a key press (WM_KEYDOWN, with the keyboard state of the thread
    // that retrieved it) or a wheel turn (WM_MOUSEWHEEL). Keys pressed with
    // Alt are no gesture: Ctrl+Alt is AltGr, which types characters.
    Input Take(const MSG& msg);
    int Percent() const { return m_steps.Percent(); }

private:
    ZoomSteps m_steps;
};
