// The steps of the player's zoom of the game page, in percent of the
// display's scale: 100 at the start, 10 points a step between 50 and 300,
// and a wheel that reports a notch whole or in parts.
#pragma once

class ZoomSteps {
public:
    static constexpr int kNormal = 100;
    static constexpr int kMin = 50;
    static constexpr int kMax = 300;
    static constexpr int kStep = 10;
    // What a wheel reports for one notch (WHEEL_DELTA).
    static constexpr int kWheelNotch = 120;

    // What a gesture did.
    enum class Result {
        Unchanged,   // the zoom is as it was (at a limit, part of a notch)
        Changed,     // the zoom is now Percent()
    };

    // `steps` steps in or (negative) out, held within the limits.
    Result StepBy(int steps);
    // Straight to `percent` (the normal zoom, say).
    Result SetTo(int percent);
    // A wheel turn of `delta` (kWheelNotch a notch, positive away from the
    // player): a step for every whole notch turned the same way so far.
    Result Turn(int delta);

    int Percent() const { return m_percent; }

private:
    int m_percent = kNormal;
    // What the wheel has turned towards the next notch: fine wheels and touch
    // pads report a notch in parts.
    int m_wheelRest = 0;
};
