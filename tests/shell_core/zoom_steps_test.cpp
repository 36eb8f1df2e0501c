/*
 * Walks one ZoomSteps object through a run of steps, resets and wheel turns. After each gesture it
 * checks the percent and whether the call reported a change.
 */
#include <doctest/doctest.h>

#include "windows/core/zoom_steps.h"

TEST_CASE("zoom steps stay within 50% and 300%, and a wheel counts whole notches") {
    struct Step {
        const char* label;
        char gesture;   // '+' / '-' a step, '0' back to normal, 'w' a wheel turn of `delta`
        int delta;
        int percent;
        bool changed;
    };
    // A step is 10 percent and a notch is 120 wheel units. Part of a notch carries over until the
    // rest arrives, but a turn the other way drops it, so +60 then -120 is one step out. The
    // percent clamps to 50 and 300, and a gesture that leaves it unchanged reports Unchanged.
    const Step steps[] = {
        {"a step in", '+', 0, 110, true},
        {"back to normal", '0', 0, 100, true},
        {"normal again changes nothing", '0', 0, 100, false},
        {"half a notch", 'w', 60, 100, false},
        {"the other half", 'w', 60, 110, true},
        {"two notches at once", 'w', 240, 130, true},
        {"half a notch, then the other way", 'w', 60, 130, false},
        {"a notch the other way starts afresh", 'w', -120, 120, true},
        {"far out stops at 50%", 'w', -120 * 20, 50, true},
        {"out at the limit", '-', 0, 50, false},
        {"far in stops at 300%", 'w', 120 * 40, 300, true},
        {"in at the limit", '+', 0, 300, false},
    };
    ZoomSteps zoom;
    CHECK(zoom.Percent() == 100);
    for (const Step& s : steps) {
        CAPTURE(s.label);
        ZoomSteps::Result result = ZoomSteps::Result::Unchanged;
        switch (s.gesture) {
            case '+': result = zoom.StepBy(1); break;
            case '-': result = zoom.StepBy(-1); break;
            case '0': result = zoom.SetTo(ZoomSteps::kNormal); break;
            default: result = zoom.Turn(s.delta); break;
        }
        CHECK(zoom.Percent() == s.percent);
        CHECK((result == ZoomSteps::Result::Changed) == s.changed);
    }
}
