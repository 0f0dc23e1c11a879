#pragma once
// The clock of the outermost call into a module. The GUI thread is inside the module while
// it runs, so nothing else could show that the host is busy: every table entry the module
// calls passes here. Once that call has run longer than the busy delay, the front-end shows
// the busy cursor; past the progress delay, it also shows what the call has done so far
// (its renames and the folders it listed, each folder once), renewed a few times a second. Both go
// when the call returns, and while a box waits for the user.

#include "core/common/NativePath.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace r13 {

// What the outermost call into a module has done so far. It is no promise of an end: a
// module does not say how much it will do.
struct CallProgress {
    uint64_t renamed = 0; // files renamed for it
    // The folders it listed, each counted once: a scan reads a folder twice (its
    // sub-folders, then its files) and a commit reads again what the scan read, so the
    // listings outnumber the folders; the folders are what a person can count on disk.
    uint64_t listed = 0;
};

// Where the clock shows that the host is busy: the front-end (FrontEnd derives from it).
class BusyDisplay {
public:
    virtual ~BusyDisplay() = default;

    // A call into a module has run longer than a moment (true), or has ended or waits for
    // the user's answer in a box (false).
    virtual void showBusy(bool busy) { (void)busy; }
    // What the outermost call into a module has done so far, once it has run for a while;
    // renewed a few times a second while the module still runs, so it is shown at once.
    // Cleared when the call returns or waits for the user's answer.
    virtual void showProgress(const CallProgress& progress) { (void)progress; }
    virtual void clearProgress() {}
};

class BusyClock {
public:
    explicit BusyClock(BusyDisplay& display) : display_(display) {}

    static constexpr std::chrono::milliseconds kDelay{200};
    static constexpr std::chrono::milliseconds kProgressDelay{1000};
    // The progress is shown again at most this often: each showing paints, and a commit
    // renames thousands of files a second.
    static constexpr std::chrono::milliseconds kProgressInterval{250};
    void setDelay(std::chrono::milliseconds delay) { delay_ = delay; }
    void setProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }

    // A call into a module begins or ends; calls nest.
    void beginCall();
    void endCall();

    // Runs on every table entry (millions in a scan), so it only counts down here and
    // reads the clock in checkClock().
    void noteTableCall()
    {
        if (callDepth_ > 0 && --callsUntilClockCheck_ <= 0)
            checkClock();
    }
    // The module had a file renamed, or a folder opened for listing.
    void noteRenamed()
    {
        if (callDepth_ > 0)
            ++progress_.renamed;
    }
    void noteListed(const NativePath& folder)
    {
        // Their hashes stand for the folders: a call may list millions, and two folders
        // of one call sharing a hash is too rare to matter in a progress line.
        if (callDepth_ > 0 && listedFolders_.insert(std::hash<NativePath>{}(folder)).second)
            ++progress_.listed;
    }

    // While one lives, the user is answering: the ordinary cursor shows, and calls into
    // modules meanwhile (a paint) are timed and counted as calls of their own. When it
    // goes, the rest of the interrupted call is timed anew, and counted on from where it was.
    class UserAnswering {
    public:
        explicit UserAnswering(BusyClock& clock);
        ~UserAnswering();
        UserAnswering(const UserAnswering&) = delete;
        UserAnswering& operator=(const UserAnswering&) = delete;

    private:
        BusyClock& clock_;
        int depth_;
        CallProgress progress_;
        std::unordered_set<size_t> listedFolders_;
    };

private:
    void checkClock();
    void show(bool busy);
    void hideProgress();
    void restartTiming();

    BusyDisplay& display_;
    std::chrono::milliseconds delay_ = kDelay;
    std::chrono::milliseconds progressDelay_ = kProgressDelay;
    int callDepth_ = 0;
    std::chrono::steady_clock::time_point callStarted_;
    // The clock is read every this many table calls, not at each: a scan makes millions.
    static constexpr int kCallsPerClockCheck = 64;
    int callsUntilClockCheck_ = 0;
    bool shown_ = false;
    CallProgress progress_;
    std::unordered_set<size_t> listedFolders_; // the hashes of the folders counted
    bool progressShown_ = false;
    std::chrono::steady_clock::time_point progressDue_;
};

} // namespace r13
