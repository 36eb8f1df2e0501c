// When a page that could not be reached is tried again: after 5 seconds,
// then 10, 30 and every 60 seconds after that, counted down second by second
// so that the player can see it; or at once when the player asks. A try
// that works starts the schedule over.
#pragma once

class RetrySchedule {
public:
    enum class State {
        Idle,          // nothing failed, or the last try worked
        CountingDown,  // waiting SecondsLeft() before the next try
        Retrying,      // a try is under way
    };

    // The delay before the try after `failures` failed tries in a row
    // (0 for the first failure): 5, 10, 30, then 60 seconds.
    static int DelayAfter(int failures);

    // The page failed, first or on a try: counts down the next delay. A
    // failure reported while already counting down changes nothing.
    void Failed();
    // One second passed. True when the countdown ran out: the next try is
    // due and the schedule is Retrying.
    bool Tick();
    // The player asked for a try now (from any state but Idle).
    void RetryNow();
    // The try worked.
    void Succeeded();

    State GetState() const { return m_state; }
    int SecondsLeft() const { return m_secondsLeft; }

private:
    State m_state = State::Idle;
    int m_failures = 0;
    int m_secondsLeft = 0;
};
