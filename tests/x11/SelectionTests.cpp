// Choosing folders as a person does, with the pointer (Ctrl and Shift held) and with the
// keyboard, moving them with the dialog's button, committing through the box's own Yes
// button; the files on disk say what was chosen. Then the restart: the host comes back
// without the plug-ins deactivated.
#include "x11/ListSteps.h"
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

#include <ostream>

#include <map>

namespace r13::test {
namespace {

// The staged tree's active folders, in the list's order, and each one's plug-in file.
const std::vector<std::pair<QString, QString>> kActiveFolders = {
    {"Bevel Kit", "startup/plugins/Bevel Kit/BevelKit.cdl64"},
    {"Hello", "startup/plugins/Hello/Hello.cdl64"},
    {"Hello2", "user/plugins/Hello2/Hello2.cdl64"},
    {"Light Rig", "user/plugins/Light Rig/LightRig.cdl64"},
    {"PyTools", "user/plugins/PyTools/pytools.pyp"},
};

struct SelectionCase {
    const char* name;
    std::vector<ListStep> steps;
    QStringList deactivated; // the folders whose files the commit renames
};

const std::vector<SelectionCase> kCases = {
    {"ShiftClickExtends", {click(1), click(3, {"shift"})}, {"Hello", "Hello2", "Light Rig"}},
    {"CtrlClickAdds", {click(0), click(3, {"ctrl"})}, {"Bevel Kit", "Light Rig"}},
    {"CtrlClickCutsARangeOpen",
     {click(0), click(3, {"shift"}), click(1, {"ctrl"})},
     {"Bevel Kit", "Hello2", "Light Rig"}},
    {"ShiftArrowsExtend",
     {click(1), press({"shift+Down", "shift+Down"})},
     {"Hello", "Hello2", "Light Rig"}},
    {"CtrlArrowsMoveCtrlSpaceToggles",
     {click(0), press({"ctrl+Down", "ctrl+Down", "ctrl+space"})},
     {"Bevel Kit", "Hello2"}},
    {"CtrlASelectsAll",
     {click(2), press({"ctrl+a"})},
     {"Bevel Kit", "Hello", "Hello2", "Light Rig", "PyTools"}},
};

// Test names and failure messages name a case by its name.
void PrintTo(const SelectionCase& value, std::ostream* out)
{
    *out << value.name;
}

class Selection : public RealDesktop, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selection, TheCommitRenamesExactlyTheFoldersChosen)
{
    const SelectionCase& chosen = GetParam();
    ASSERT_TRUE(startDesktop());
    ASSERT_NE(openVarnelByMouse(), 0u);
    for (const ListStep& step : chosen.steps)
        runListStep(step);
    clickGadget("IDC_DEACTIVATE_SELECTED");
    ASSERT_TRUE(commitAnsweringYes("commit-question"));

    auto asChosen = [&] {
        for (const auto& [folder, file] : kActiveFolders) {
            const bool wanted = chosen.deactivated.contains(folder);
            if (wanted ? !deactivated(file) : !exists(file))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(asChosen)) << "the files on disk are not as chosen";
    for (const auto& [folder, file] : kActiveFolders)
        EXPECT_EQ(deactivated(file), chosen.deactivated.contains(folder)) << folder.toStdString();
    EXPECT_TRUE(exists("user/plugins/Old Exporter/OldExporter.cdl64_DEACT"));
}

INSTANTIATE_TEST_SUITE_P(RealX, Selection, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SelectionCase>& instance) {
                             return instance.param.name;
                         });

class RealXSelectionRestart : public RealDesktop {};

// The whole round a person makes: deactivate, commit, restart through the dialog's own
// button; the host comes back on its own, and its new load report lacks the plug-in.
TEST_F(RealXSelectionRestart, TheHostComesBackWithoutTheDeactivatedPlugin)
{
    ASSERT_TRUE(startDesktop());
    ASSERT_TRUE(host().waitForLine("Light Rig: started."));
    ASSERT_NE(openVarnelByMouse(), 0u);
    clickRow("IDC_ACTIVE_LIST", 3);
    clickGadget("IDC_DEACTIVATE_SELECTED");
    clickGadget("IDC_COMMIT");
    WindowId box = waitForBox();
    ASSERT_NE(box, 0u);
    clickBoxButton(box, QMessageBox::Yes);
    ASSERT_TRUE(waitForGone(box));
    ASSERT_TRUE(waitUntil([&] { return exists("user/plugins/Light Rig/LightRig.cdl64_DEACT"); }));

    clickGadget("IDC_RESTART");
    box = waitForBox();
    ASSERT_NE(box, 0u);
    clickBoxButton(box, QMessageBox::Yes);
    const QString summary =
        QStringLiteral("r13host: 4 modules loaded, 0 failed, 1 not loadable by this host");
    ASSERT_TRUE(host().waitForLine(summary)) << "the host did not come back with one module less";
    EXPECT_TRUE(host().running());
    EXPECT_EQ(host().console().count("Light Rig: started."), 1);
    EXPECT_EQ(host().console().count("Hello2: started."), 2);
    // The new run shows its window again, without the dialog.
    EXPECT_TRUE(waitForGone(dialog()));
    EXPECT_NE(waitForWindow(QStringLiteral("r13host"), {}, kStartTimeoutMs), 0u);
    screenshot("after-restart");
}

} // namespace
} // namespace r13::test
