// A module that calls the host back from inside the host's own callbacks (closing,
// reopening, freeing its dialog, opening another or the same one again), headless: the
// table of tests/cases/ReentrantCases.h, each row with the answers the module got and the
// state the dialogs are left in. The host must neither crash (the sanitizer run sees
// every walk of a freed container) nor keep a dialog open that was closed.

#include "cases/ReentrantCases.h"
#include "core/DialogRegistry.h"
#include "support/HostHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace r13::test {
namespace {

using cases::After;
using cases::Reentrant;

constexpr int32_t kOpenA = 1057500;
constexpr int32_t kOpenB = 1057501;
constexpr int32_t kArea = 11002;   // IDC_PROBE_AREA
constexpr int32_t kLeft = 11003;   // IDC_PROBE_LEFT
constexpr int32_t kButton = 11005; // IDC_PROBE_MOVE

// The dialog the module opened with this plug-in ID, or null when none is held.
DialogModel* dialogWithId(DialogRegistry& dialogs, int32_t pluginId)
{
    for (const auto& dialog : dialogs) {
        if (dialog->pluginId == pluginId)
            return dialog.get();
    }
    return nullptr;
}

// The module's lines for the row's calls, as the table writes them.
QString answersOf(const QStringList& lines, const Reentrant& row)
{
    const QString prefix = QStringLiteral("reentrant: %1 %2: ")
                               .arg(QLatin1String(row.callback), QLatin1String(row.action));
    QStringList answers;
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            answers << line.mid(prefix.size());
    }
    return answers.join(QLatin1String("; "));
}

class ReentrantCalls : public ::testing::TestWithParam<Reentrant> {
protected:
    void SetUp() override
    {
        const Reentrant& row = GetParam();
        ::setenv("R13_REENTRANT", (std::string(row.callback) + " " + row.action).c_str(), 1);
    }
    void TearDown() override { ::unsetenv("R13_REENTRANT"); }
};

TEST_P(ReentrantCalls, LeaveTheDialogAsTheRowSays)
{
    const Reentrant& row = GetParam();
    TestTree tree;
    TestTree::installModule(joinPath(tree.userPlugins(), "Reentrant"), builtModule("reentrant"),
                            builtModuleResources("reentrant"));
    HostHarness harness(tree);
    harness.start();
    DialogRegistry& dialogs = harness.host().dialogs();
    QString error;
    ASSERT_TRUE(harness.host().invokeCommand(kOpenA, &error)) << error.toStdString();

    // The callbacks of an open dialog, each reached the way the host reaches it.
    const std::string callback = row.callback;
    if (cases::reachedByAStep(row)) {
        DialogModel* a = dialogWithId(dialogs, kOpenA);
        ASSERT_TRUE(a && a->isOpen);
        if (callback == "area_sized")
            dialogs.resizeUserArea(*a, kArea, 321, 45);
        else if (callback == "command")
            dialogs.sendCommand(*a, kButton);
        else
            dialogs.requestClose(*a); // ask_close, then destroy_window
    }

    const QStringList lines = harness.lines();
    EXPECT_EQ(answersOf(lines, row).toStdString(), row.answers) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(row.opened ? QStringLiteral("reentrant: open A answered TRUE")
                                          : QStringLiteral("reentrant: open A answered FALSE")))
        << lines.join('\n').toStdString();

    DialogModel* a = dialogWithId(dialogs, kOpenA);
    switch (row.a) {
    case After::Open:
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isOpen);
        EXPECT_FALSE(a->opening);
        ASSERT_TRUE(a->listView(kLeft)) << "the open dialog lost its gadgets";
        EXPECT_TRUE(a->listView(kLeft)->attached);
        EXPECT_EQ(a->listView(kLeft)->rowCount(), 1);
        EXPECT_TRUE(a->userAreas.count(kArea) && a->userAreas.at(kArea).object);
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
    DialogModel* b = dialogWithId(dialogs, kOpenB);
    EXPECT_EQ(b && b->isOpen, row.bOpen);

    // The dialog goes on working: closed, then opened once more with the module at rest.
    ::unsetenv("R13_REENTRANT");
    dialogs.closeAll();
    ASSERT_TRUE(harness.host().invokeCommand(kOpenA, &error));
    a = dialogWithId(dialogs, kOpenA);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isOpen);
    ASSERT_TRUE(a->listView(kLeft));
    EXPECT_EQ(a->listView(kLeft)->rowCount(), 1);
    harness.shutdown();
}

INSTANTIATE_TEST_SUITE_P(Table, ReentrantCalls, ::testing::ValuesIn(cases::kReentrant),
                         [](const ::testing::TestParamInfo<Reentrant>& param) {
                             return cases::nameOf(param.param);
                         });

} // namespace
} // namespace r13::test
