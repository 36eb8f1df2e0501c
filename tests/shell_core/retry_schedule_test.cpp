/*
 * Checks RetrySchedule, the timing of automatic retries. Failed moves it into CountingDown, with a
 * delay that grows with each failure in a row. Each Tick takes one second off, and the Tick that
 * ends the countdown returns true and leaves the state Retrying. Succeeded returns it to Idle and
 * starts the delays over. RetryNow jumps from CountingDown straight to Retrying.
 */
#include <doctest/doctest.h>

#include <vector>

#include "windows/core/retry_schedule.h"

namespace {

// Ticks until the next try is due; the number of seconds it took, or -1
// when none came within an hour.
int SecondsToNextTry(RetrySchedule& schedule) {
    for (int second = 1; second <= 3600; ++second) {
        if (schedule.Tick()) return second;
    }
    return -1;
}

}  // namespace

TEST_CASE("tries come after 5, 10 and 30 seconds, then every 60, counted down") {
    RetrySchedule schedule;
    CHECK(schedule.GetState() == RetrySchedule::State::Idle);
    CHECK_FALSE(schedule.Tick());

    std::vector<int> waits;
    // Six failures in a row walk past the end of the delay table. Each try fires after exactly as
    // many ticks as SecondsLeft read when its countdown began.
    for (int i = 0; i < 6; ++i) {
        schedule.Failed();
        REQUIRE(schedule.GetState() == RetrySchedule::State::CountingDown);
        waits.push_back(schedule.SecondsLeft());
        CHECK(SecondsToNextTry(schedule) == waits.back());
        CHECK(schedule.GetState() == RetrySchedule::State::Retrying);
        CHECK_FALSE(schedule.Tick());   // a try under way is not counted down
    }
    CHECK(waits == std::vector<int>{5, 10, 30, 60, 60, 60});
}

TEST_CASE("the countdown shows every second left") {
    RetrySchedule schedule;
    schedule.Failed();
    std::vector<int> shown = {schedule.SecondsLeft()};
    while (!schedule.Tick()) shown.push_back(schedule.SecondsLeft());
    CHECK(shown == std::vector<int>{5, 4, 3, 2, 1});
}

TEST_CASE("a try that works starts the schedule over") {
    RetrySchedule schedule;
    schedule.Failed();
    SecondsToNextTry(schedule);
    schedule.Failed();
    CHECK(schedule.SecondsLeft() == 10);
    SecondsToNextTry(schedule);
    schedule.Succeeded();
    CHECK(schedule.GetState() == RetrySchedule::State::Idle);
    CHECK_FALSE(schedule.Tick());
    schedule.Failed();
    CHECK(schedule.SecondsLeft() == 5);
}

TEST_CASE("asking for a try now skips the countdown; its failure waits for the next delay") {
    RetrySchedule schedule;
    schedule.RetryNow();   // nothing failed: there is nothing to try again
    CHECK(schedule.GetState() == RetrySchedule::State::Idle);

    schedule.Failed();
    schedule.Tick();
    // A try forced during the countdown still counts as a try, so the failure after it waits 10
    // seconds, the second delay.
    schedule.RetryNow();
    CHECK(schedule.GetState() == RetrySchedule::State::Retrying);
    CHECK_FALSE(schedule.Tick());
    schedule.Failed();
    CHECK(schedule.SecondsLeft() == 10);
}

TEST_CASE("a second failure report while counting down keeps the countdown") {
    RetrySchedule schedule;
    schedule.Failed();
    schedule.Tick();
    schedule.Tick();
    // Two ticks took 5 down to 3, and the repeated Failed leaves that countdown running instead of
    // restarting it.
    schedule.Failed();
    CHECK(schedule.SecondsLeft() == 3);
    CHECK(SecondsToNextTry(schedule) == 3);
}

TEST_CASE("the delay table holds past its end and below its start") {
    // Indices below zero read the first delay, 5, and any index from 3 up reads the last, 60.
    CHECK(RetrySchedule::DelayAfter(-1) == 5);
    CHECK(RetrySchedule::DelayAfter(0) == 5);
    CHECK(RetrySchedule::DelayAfter(3) == 60);
    CHECK(RetrySchedule::DelayAfter(1000000) == 60);
}
