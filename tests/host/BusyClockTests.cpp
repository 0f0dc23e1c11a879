// The clock of a call into a module, on its own: what the progress it shows counts.

#include "core/console/BusyClock.h"
#include "headless/HeadlessFrontEnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace r13::test {
namespace {

// A front-end that keeps every progress it is asked to show.
class ProgressRecorder : public HeadlessFrontEnd {
public:
    void showProgress(const CallProgress& progress) override { shown.push_back(progress); }
    std::vector<CallProgress> shown;
};

struct Clock {
    ProgressRecorder frontEnd;
    BusyClock clock{frontEnd};
    Clock() { clock.setProgressDelay(std::chrono::milliseconds(0)); }

    // What the line says next: once the interval since it last said something has passed,
    // the clock looks at the time within a run of table calls.
    CallProgress shownNext()
    {
        frontEnd.shown.clear();
        std::this_thread::sleep_for(BusyClock::kProgressInterval + std::chrono::milliseconds(20));
        for (int call = 0; call < 1000 && frontEnd.shown.empty(); ++call)
            clock.noteTableCall();
        EXPECT_FALSE(frontEnd.shown.empty()) << "no progress shown";
        return frontEnd.shown.empty() ? CallProgress{} : frontEnd.shown.back();
    }
};

// A scan lists each folder twice, and a commit reads again what its scan read: the line
// counts the folders, each once, which a person can count on the disk, not the listings.
TEST(BusyClock, CountsEachFolderListedOnceHoweverOftenItIsListed)
{
    Clock c;
    c.clock.beginCall();
    for (const char* folder : {"/p/A", "/p/A", "/p/B", "/p/A/sub", "/p/B", "/p/A/sub"})
        c.clock.noteListed(folder);
    c.clock.noteRenamed();
    c.clock.noteRenamed();
    const CallProgress first = c.shownNext();
    EXPECT_EQ(first.listed, 3u);
    EXPECT_EQ(first.renamed, 2u);

    // A nested call adds to the outermost one's folders.
    c.clock.beginCall();
    c.clock.noteListed("/p/A");
    c.clock.noteListed("/p/C");
    c.clock.endCall();
    EXPECT_EQ(c.shownNext().listed, 4u);
    c.clock.endCall();

    // The next call counts anew.
    c.clock.beginCall();
    c.clock.noteListed("/p/A");
    EXPECT_EQ(c.shownNext().listed, 1u);
    c.clock.endCall();
}

// While the user answers a question, calls of their own (a paint) are counted apart; the
// interrupted call then counts on with the folders it had, none of them again.
TEST(BusyClock, AQuestionsCallsDoNotCountTheInterruptedCallsFoldersAgain)
{
    Clock c;
    c.clock.beginCall();
    c.clock.noteListed("/p/A");
    c.clock.noteListed("/p/B");
    {
        const BusyClock::UserAnswering answering(c.clock);
        c.clock.beginCall();
        c.clock.noteListed("/p/A");
        EXPECT_EQ(c.shownNext().listed, 1u) << "the question's call counts its own folders";
        c.clock.endCall();
    }
    c.clock.noteListed("/p/A");
    c.clock.noteListed("/p/C");
    EXPECT_EQ(c.shownNext().listed, 3u);
    c.clock.endCall();
}

} // namespace
} // namespace r13::test
