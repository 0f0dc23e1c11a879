// The table of tests/cases/ReentrantCases.h on the desktop front-end, off screen: a module
// closing, reopening, freeing its dialog or opening dialogs from inside the host's
// callbacks, here with real windows whose building, sizing and painting call the module
// back. Each row states the dialogs afterwards, and every open dialog has exactly one
// window shown, every closed or freed one none.

#include "DesktopHarness.h"
#include "cases/ReentrantCases.h"
#include "support/ReentrantModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace r13::test {
namespace {

using cases::After;
using cases::Reentrant;

// The dialog windows shown, of one dialog (null: of any).
int shownWindows(const DialogModel* of)
{
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<DialogWindow*>(widget);
        if (window && window->isVisible() && (!of || window->dialog() == of))
            ++shown;
    }
    return shown;
}

class ReentrantWindows : public ReentrantRow {};

TEST_P(ReentrantWindows, LeaveOneWindowForEachOpenDialog)
{
    const Reentrant& row = GetParam();
    TestTree tree;
    installReentrantModule(tree);
    DesktopHarness harness(tree);
    DialogRegistry& dialogs = harness.host().dialogs();
    QString error;
    ASSERT_TRUE(harness.host().invokeCommand(kReentrantOpenA, &error)) << error.toStdString();
    DesktopHarness::settle();

    // The callbacks of an open window, each reached as a user reaches it. An area is sized
    // while its window is first laid out, so a size row may have run already.
    const std::string callback = row.callback;
    if (cases::reachedByAStep(row) &&
        (callback != "area_sized" ||
         reentrantAnswers(harness.host().console().lines(), row).isEmpty())) {
        DialogModel* a = reentrantDialog(dialogs, kReentrantOpenA);
        ASSERT_TRUE(a && a->isOpen);
        DialogWindow* window = harness.frontEnd().window(*a);
        ASSERT_TRUE(window);
        if (callback == "area_sized") {
            window->resize(window->width() + 60, window->height() + 40);
        } else if (callback == "command") {
            auto* button = qobject_cast<QAbstractButton*>(window->gadgetWidget(kReentrantButton));
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            window->close(); // the window's own close: ask_close, then destroy_window
        }
        DesktopHarness::settle();
    }

    const QStringList lines = harness.host().console().lines();
    EXPECT_EQ(reentrantAnswers(lines, row).toStdString(), row.answers)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(row.opened ? QStringLiteral("reentrant: open A answered TRUE")
                                          : QStringLiteral("reentrant: open A answered FALSE")))
        << lines.join('\n').toStdString();

    DialogModel* a = reentrantDialog(dialogs, kReentrantOpenA);
    DialogModel* b = reentrantDialog(dialogs, kReentrantOpenB);
    switch (row.a) {
    case After::Open:
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isOpen);
        ASSERT_TRUE(a->listView(kReentrantLeft)) << "the open dialog lost its gadgets";
        EXPECT_EQ(a->listView(kReentrantLeft)->rowCount(), 1);
        ASSERT_TRUE(harness.frontEnd().window(*a));
        EXPECT_TRUE(harness.frontEnd().window(*a)->isVisible());
        EXPECT_EQ(shownWindows(a), 1);
        break;
    case After::Closed:
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->isOpen);
        EXPECT_FALSE(harness.frontEnd().window(*a));
        EXPECT_EQ(shownWindows(a), 0);
        break;
    case After::Freed:
        EXPECT_FALSE(a);
        break;
    }
    EXPECT_EQ(b && b->isOpen, row.bOpen);
    EXPECT_EQ(b ? shownWindows(b) : 0, row.bOpen ? 1 : 0);
    // No window beside those: none left over from an opening given up, closed or doubled.
    EXPECT_EQ(shownWindows(nullptr), (row.a == After::Open ? 1 : 0) + (row.bOpen ? 1 : 0));
}

// The front-end keeps one window a dialog on its own too: told twice that a dialog opened
// (as it was when an opening nested in another ran in full), it raises the window it built
// and builds no second one, which would stay on screen after the dialog closed.
TEST(ReentrantWindowsFrontEnd, BuildsOneWindowForADialogToldOpenTwice)
{
    ::unsetenv("R13_REENTRANT");
    TestTree tree;
    installReentrantModule(tree);
    DesktopHarness harness(tree);
    DialogRegistry& dialogs = harness.host().dialogs();
    QString error;
    ASSERT_TRUE(harness.host().invokeCommand(kReentrantOpenA, &error)) << error.toStdString();
    DesktopHarness::settle();
    DialogModel* a = reentrantDialog(dialogs, kReentrantOpenA);
    ASSERT_TRUE(a && a->isOpen);
    DialogWindow* first = harness.frontEnd().window(*a);
    harness.frontEnd().dialogOpened(*a);
    DesktopHarness::settle();
    EXPECT_EQ(harness.frontEnd().window(*a), first);
    EXPECT_EQ(shownWindows(a), 1);
    dialogs.close(*a);
    DesktopHarness::settle();
    EXPECT_EQ(shownWindows(nullptr), 0) << "a window stayed after its dialog closed";
}

INSTANTIATE_TEST_SUITE_P(Table, ReentrantWindows, ::testing::ValuesIn(cases::kReentrant),
                         [](const ::testing::TestParamInfo<Reentrant>& param) {
                             return cases::nameOf(param.param);
                         });

} // namespace
} // namespace r13::test
