/*
 * Times the outermost module call and switches the front-end's busy state, with shown_ keeping the
 * two in step; checkClock runs on a countdown, and UserAnswering suspends the timing.
 */
#include "core/BusyClock.h"

#include "core/FrontEnd.h"

namespace r13 {

void BusyClock::beginCall()
{
    if (callDepth_++ == 0)
        restartTiming();
}

void BusyClock::endCall()
{
    if (--callDepth_ == 0 && shown_)
        show(false);
}

void BusyClock::restartTiming()
{
    callStarted_ = std::chrono::steady_clock::now();
    callsUntilClockCheck_ = 0; // the next table call looks at the clock
}

void BusyClock::checkClock()
{
    callsUntilClockCheck_ = kCallsPerClockCheck;
    if (std::chrono::steady_clock::now() - callStarted_ >= delay_)
        show(true);
}

void BusyClock::show(bool busy)
{
    shown_ = busy;
    frontEnd_.showBusy(busy);
}

BusyClock::UserAnswering::UserAnswering(BusyClock& clock) : clock_(clock), depth_(clock.callDepth_)
{
    if (clock_.shown_)
        clock_.show(false);
    // With the depth at zero, a module call made meanwhile counts as outermost and restarts the
    // timing itself.
    clock_.callDepth_ = 0;
}

BusyClock::UserAnswering::~UserAnswering()
{
    clock_.callDepth_ = depth_;
    clock_.restartTiming();
}

} // namespace r13
