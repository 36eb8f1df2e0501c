/*
 * Turns zoom gestures into a percentage clamped to 50 to 300.
 */
#include "windows/core/zoom_steps.h"

#include <algorithm>

ZoomSteps::Result ZoomSteps::StepBy(int steps) { return SetTo(std::clamp(m_percent + steps * kStep, kMin, kMax)); }

ZoomSteps::Result ZoomSteps::SetTo(int percent) {
    if (percent == m_percent) return Result::Unchanged;
    m_percent = percent;
    return Result::Changed;
}

ZoomSteps::Result ZoomSteps::Turn(int delta) {
    // A turn the other way starts from a whole notch.
    if ((m_wheelRest > 0 && delta < 0) || (m_wheelRest < 0 && delta > 0)) m_wheelRest = 0;
    m_wheelRest += delta;
    // Division truncates toward zero, keeping the rest's sign: 200 gives one notch with 80 left
    // over.
    const int notches = m_wheelRest / kWheelNotch;
    m_wheelRest -= notches * kWheelNotch;
    return StepBy(notches);
}
