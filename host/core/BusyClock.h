#pragma once
// The busy cursor's clock. The GUI thread is inside a module while the module runs, so
// nothing else could show that the host is busy: every table entry the module calls
// passes here, and once the outermost call into a module has run longer than the busy
// delay, the front-end shows it. It stops showing it when that call returns, and while a
// box waits for the user.

#include <chrono>

namespace r13 {

class FrontEnd;

class BusyClock {
public:
    explicit BusyClock(FrontEnd& frontEnd) : frontEnd_(frontEnd) {}

    static constexpr std::chrono::milliseconds kDelay{200};
    void setDelay(std::chrono::milliseconds delay) { delay_ = delay; }

    // A call into a module begins or ends; calls nest.
    void beginCall();
    void endCall();

    // Runs on every table entry (millions in a scan), so it only counts down here and
    // reads the clock in checkClock().
    void noteTableCall()
    {
        if (callDepth_ > 0 && !shown_ && --callsUntilClockCheck_ <= 0)
            checkClock();
    }

    // While one lives, the user is answering: the ordinary cursor shows, and calls into
    // modules meanwhile (a paint) are timed as calls of their own. When it goes, the rest
    // of the interrupted call is timed anew.
    class UserAnswering {
    public:
        explicit UserAnswering(BusyClock& clock);
        ~UserAnswering();
        UserAnswering(const UserAnswering&) = delete;
        UserAnswering& operator=(const UserAnswering&) = delete;

    private:
        BusyClock& clock_;
        int depth_;
    };

private:
    void checkClock();
    void show(bool busy);
    void restartTiming();

    FrontEnd& frontEnd_;
    std::chrono::milliseconds delay_ = kDelay;
    int callDepth_ = 0;
    std::chrono::steady_clock::time_point callStarted_;
    // The clock is read every this many table calls, not at each: a scan makes millions.
    static constexpr int kCallsPerClockCheck = 64;
    int callsUntilClockCheck_ = 0;
    bool shown_ = false;
};

} // namespace r13
