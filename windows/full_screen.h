// The game window's full screen: the page alone over the whole monitor the
// window is on (not just its work area, so above the taskbar), without the
// title bar, and back to exactly the state before it: maximised, or the
// restored rectangle. The page keeps its display scale and the player's
// zoom; the panel for a page that cannot be reached fills the screen as the
// page does, since it takes the page's place.
//
// Full screen hides every control of the layout that is not on the way from
// its root to the page (the title bar and the frame's borders), which lets
// the page's container take the whole window, and shows them again after.
#pragma once

#include <windows.h>

#include <vector>

class CControlUI;

class FullScreen {
public:
    bool IsOn() const { return m_on; }

    // Puts `window` into full screen around `page` (the browser control),
    // keeping `stand` (a control that takes the page's place, or null) too.
    void Enter(HWND window, CControlUI* page, CControlUI* stand);
    // Back to the state before Enter.
    void Leave(HWND window);

    // The window's size limits while full screen: the monitor's size.
    void AdjustLimits(HWND window, MINMAXINFO& info) const;

private:
    bool m_on = false;
    bool m_wasMaximised = false;
    RECT m_restored = {};
    std::vector<CControlUI*> m_hidden;
};
