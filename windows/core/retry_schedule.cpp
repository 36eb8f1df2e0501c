/*
 * Counts failed tries and runs the countdown: Failed starts it, Tick ends it in Retrying, RetryNow
 * skips it, and Succeeded starts over.
 */
#include "windows/core/retry_schedule.h"

namespace {

constexpr int kDelays[] = {5, 10, 30, 60};
constexpr int kDelayCount = static_cast<int>(sizeof(kDelays) / sizeof(kDelays[0]));

}  // namespace

int RetrySchedule::DelayAfter(int failures) {
    if (failures < 0) failures = 0;
    // Past the table the last delay repeats: 0 gives 5, 3 gives 60, and 7 gives 60 too.
    return kDelays[failures < kDelayCount ? failures : kDelayCount - 1];
}

void RetrySchedule::Failed() {
    if (m_state == State::CountingDown) return;
    // The delay is read before the count goes up, so the first failure waits 5 seconds.
    m_secondsLeft = DelayAfter(m_failures);
    // Counted up to the last delay only: the count cannot overflow however
    // long the page stays away.
    if (m_failures < kDelayCount) ++m_failures;
    m_state = State::CountingDown;
}

bool RetrySchedule::Tick() {
    if (m_state != State::CountingDown) return false;
    // From 5, the fifth Tick brings it to 0 and returns true.
    if (--m_secondsLeft > 0) return false;
    m_secondsLeft = 0;
    m_state = State::Retrying;
    return true;
}

void RetrySchedule::RetryNow() {
    if (m_state == State::Idle) return;
    m_secondsLeft = 0;
    m_state = State::Retrying;
}

void RetrySchedule::Succeeded() {
    m_state = State::Idle;
    m_failures = 0;
    m_secondsLeft = 0;
}
