// The player's zoom of the game page, in percent of the display's scale: 100
// at the start, changed in steps of 10 points between 50 and 300 by Ctrl
// with the wheel, with plus or minus (main keyboard or keypad), and back to
// 100 by Ctrl with 0 (main keyboard or keypad). It belongs to the game
// window and goes with it: nothing of it outlives a game.
#pragma once

#include <windows.h>

class PlayerZoom {
public:
    static constexpr int kNormal = 100;
    static constexpr int kMin = 50;
    static constexpr int kMax = 300;
    static constexpr int kStep = 10;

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
    int Percent() const { return m_percent; }

private:
    Input StepBy(int steps);
    Input SetTo(int percent);
    Input Turn(int delta);

    int m_percent = kNormal;
    // What the wheel has turned towards the next notch (WHEEL_DELTA): fine
    // wheels and touch pads report a notch in parts.
    int m_wheelRest = 0;
};
