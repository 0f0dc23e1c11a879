// A module that calls the host back from inside the host's own callbacks (closing,
// reopening, freeing its dialog, opening another or the same one again), headless: the
// table of tests/cases/ReentrantCases.h, each row with the answers the module got and the
// state the dialogs are left in. The host must neither crash (the sanitizer run sees
// every walk of a freed container) nor keep a dialog open that was closed.

#include "cases/ReentrantCases.h"
#include "core/dialogs/DialogRegistry.h"
#include "support/HostHarness.h"
#include "support/ReentrantModule.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace r13::test {
namespace {

using cases::After;
using cases::Reentrant;

class ReentrantCalls : public ReentrantRow {};

TEST_P(ReentrantCalls, LeaveTheDialogAsTheRowSays)
{
    const Reentrant& row = GetParam();
    TestTree tree;
    installReentrantModule(tree);
    HostHarness harness(tree);
    harness.start();
    DialogRegistry& dialogs = harness.host().dialogs();
    QString error;
    ASSERT_TRUE(harness.host().invokeCommand(kReentrantOpenA, &error)) << error.toStdString();

    // The callbacks of an open dialog, each reached the way the host reaches it.
    const std::string callback = row.callback;
    if (cases::reachedByAStep(row)) {
        DialogModel* a = reentrantDialog(dialogs, kReentrantOpenA);
        ASSERT_TRUE(a && a->isOpen);
        if (callback == "area_sized")
            dialogs.resizeUserArea(*a, kReentrantArea, 321, 45);
        else if (callback == "command")
            dialogs.sendCommand(*a, kReentrantButton);
        else
            dialogs.requestClose(*a); // ask_close, then destroy_window
    }

    const QStringList lines = harness.lines();
    EXPECT_EQ(reentrantAnswers(lines, row).toStdString(), row.answers)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(row.opened ? QStringLiteral("reentrant: open A answered TRUE")
                                          : QStringLiteral("reentrant: open A answered FALSE")))
        << lines.join('\n').toStdString();

    DialogModel* a = reentrantDialog(dialogs, kReentrantOpenA);
    switch (row.a) {
    case After::Open:
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isOpen);
        EXPECT_FALSE(a->opening);
        ASSERT_TRUE(a->listView(kReentrantLeft)) << "the open dialog lost its gadgets";
        EXPECT_TRUE(a->listView(kReentrantLeft)->attached);
        EXPECT_EQ(a->listView(kReentrantLeft)->rowCount(), 1);
        EXPECT_TRUE(a->userAreas.count(kReentrantArea) && a->userAreas.at(kReentrantArea).object);
        break;
    case After::Closed:
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->isOpen);
        EXPECT_FALSE(a->opening);
        EXPECT_TRUE(a->listViews.empty() && a->userAreas.empty())
            << "a closed dialog keeps no gadgets";
        break;
    case After::Freed:
        EXPECT_FALSE(a);
        break;
    }
    DialogModel* b = reentrantDialog(dialogs, kReentrantOpenB);
    EXPECT_EQ(b && b->isOpen, row.bOpen);

    // The dialog goes on working: closed, then opened once more with the module at rest.
    ::unsetenv("R13_REENTRANT");
    dialogs.closeAll();
    ASSERT_TRUE(harness.host().invokeCommand(kReentrantOpenA, &error));
    a = reentrantDialog(dialogs, kReentrantOpenA);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isOpen);
    ASSERT_TRUE(a->listView(kReentrantLeft));
    EXPECT_EQ(a->listView(kReentrantLeft)->rowCount(), 1);
    harness.shutdown();
}

INSTANTIATE_TEST_SUITE_P(Table, ReentrantCalls, ::testing::ValuesIn(cases::kReentrant),
                         [](const ::testing::TestParamInfo<Reentrant>& param) {
                             return cases::nameOf(param.param);
                         });

} // namespace
} // namespace r13::test
