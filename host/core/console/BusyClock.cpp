/*
 * Counts call depth, so that the outermost beginCall resets the progress and its endCall takes the
 * display down; the two must be paired. In between, checkClock is the one place that turns the
 * busy state on. UserAnswering sets a call's state aside and puts it back, so nested ones must end
 * in reverse order.
 */
#include "core/console/BusyClock.h"

#include <utility>

namespace r13 {

void BusyClock::beginCall()
{
    if (callDepth_++ == 0) {
        progress_ = {};
        listedFolders_.clear();
        restartTiming();
    }
}

void BusyClock::endCall()
{
    if (--callDepth_ != 0)
        return;
    hideProgress();
    if (shown_)
        show(false);
}

void BusyClock::restartTiming()
{
    callStarted_ = std::chrono::steady_clock::now();
    progressDue_ = callStarted_ + progressDelay_;
    callsUntilClockCheck_ = 0; // the next table call looks at the clock
}

void BusyClock::checkClock()
{
    callsUntilClockCheck_ = kCallsPerClockCheck;
    const auto now = std::chrono::steady_clock::now();
    if (!shown_ && now - callStarted_ >= delay_)
        show(true);
    if (now >= progressDue_) {
        // Counted from now: a showing at 1600 ms makes the next due at 1850.
        progressDue_ = now + kProgressInterval;
        progressShown_ = true;
        display_.showProgress(progress_);
    }
}

void BusyClock::show(bool busy)
{
    shown_ = busy;
    display_.showBusy(busy);
}

void BusyClock::hideProgress()
{
    if (!progressShown_)
        return;
    progressShown_ = false;
    display_.clearProgress();
}

BusyClock::UserAnswering::UserAnswering(BusyClock& clock)
    : clock_(clock), depth_(clock.callDepth_), progress_(clock.progress_),
      listedFolders_(std::move(clock.listedFolders_))
{
    // A moved-from set has no guaranteed content.
    clock_.listedFolders_.clear();
    clock_.hideProgress();
    if (clock_.shown_)
        clock_.show(false);
    // Makes a call begun meanwhile an outermost one.
    clock_.callDepth_ = 0;
}

BusyClock::UserAnswering::~UserAnswering()
{
    clock_.callDepth_ = depth_;
    clock_.progress_ = progress_;
    clock_.listedFolders_ = std::move(listedFolders_);
    clock_.restartTiming();
}

} // namespace r13
