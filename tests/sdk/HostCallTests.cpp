// Message boxes, the console, opening a file, the update event and the restart: the free
// functions the dialog's commands call.

#include "ManagerDialog.h"

namespace r13::test {
namespace {

using SdkHostCalls = SdkDialog;

TEST_F(SdkHostCalls, QuestionsAreYesOnlyForAYesAndMessagesShowTheirText)
{
    r13::Host& host = harness.host();
    struct Case {
        const char* name;
        std::vector<bool> queued;
        Bool expected;
    } cases[] = {{"yes", {true}, TRUE}, {"no", {false}, FALSE}, {"nothing queued", {}, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the whole queue, so an answer left over from an earlier one cannot
        // decide this one; with the queue empty the question comes back FALSE.
        host.boxes().scriptedAnswers().assign(c.queued.begin(), c.queued.end());
        EXPECT_EQ(QuestionDialog(String("Restart now?")), c.expected);
        EXPECT_EQ(harness.seen().lastBox(), QStringLiteral("Restart now?"));
        EXPECT_TRUE(host.boxes().scriptedAnswers().empty());
    }
    host.boxes().scriptedAnswers().push_back(true);
    EXPECT_TRUE(QuestionDialog(GeLoadString(IDS_ASK_COMMIT)));
    EXPECT_EQ(harness.seen().lastBox(), QStringLiteral("Write the changes to disk?"));

    // The queued answer is bait: it must still be there after the message, where a question would
    // have taken it.
    host.boxes().scriptedAnswers().push_back(true);
    MessageDialog(String("Varnel\nversion 1"));
    EXPECT_EQ(harness.seen().lastBox(), QStringLiteral("Varnel\nversion 1"));
    EXPECT_EQ(host.boxes().scriptedAnswers().size(), 1u) << "a message consumes no answer";
}

TEST_F(SdkHostCalls, ConsoleOpenedFilesEventsAndRestartReachTheHost)
{
    GePrint(String(" "));
    EXPECT_EQ(harness.lines().back(), QStringLiteral(" "));
    GePrint(String("Varnel successfully loaded."));
    EXPECT_EQ(harness.lines().back(), QStringLiteral("Varnel successfully loaded."));

    EXPECT_TRUE(GeExecuteFile(GeGetPluginPath() + Filename("Varnel.pdf")));
    // Calling back() on an empty list is undefined, so the test stops here if nothing was opened.
    ASSERT_FALSE(harness.seen().opened.empty());
    EXPECT_EQ(harness.seen().opened.back(), joinPath(pluginFolder, "Varnel.pdf"));

    // The replacement handler has to convert to a plain function pointer, so it cannot capture;
    // statics carry its results and are reset by hand in case the test runs again in the same
    // process.
    static int events;
    static int32_t eventFlags;
    events = 0;
    // Starts at -1 so that the expected 0 can only come from the handler.
    eventFlags = -1;
    harness.table().event_add = [](int32_t flags) {
        ++events;
        eventFlags = flags;
    };
    EventAdd(EVENT_0);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(eventFlags, 0);

    EXPECT_FALSE(harness.host().restartRequested());
    EXPECT_TRUE(RestartApplication());
    EXPECT_TRUE(harness.host().restartRequested());
}

} // namespace
} // namespace r13::test
