// A question box over Varnel's dialog, as a person meets it: it stays in front whatever
// else the person clicks, and it answers the keyboard as the platform's boxes do.
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

#include <ostream>

namespace r13::test {
namespace {

const QString kLightRig = QStringLiteral("user/plugins/Light Rig/LightRig.cdl64");

class RealXBox : public RealDesktop {
protected:
    // Light Rig moved to the inactive list and Commit pressed: the commit question is up.
    WindowId askToCommitLightRig()
    {
        if (!startDesktop() || !openVarnelByMouse())
            return 0;
        clickRow("IDC_ACTIVE_LIST", 3);
        clickGadget("IDC_DEACTIVATE_SELECTED");
        clickGadget("IDC_COMMIT");
        return waitForBox();
    }

    void expectInFront(WindowId box, const char* after)
    {
        EXPECT_TRUE(stackedAbove(box, hostWindow()))
            << "after " << after
            << ", the host's window covers the box: " << describeStacking().toStdString()
            << "; the box is transient for \""
            << session().title(session().transientFor(box)).toStdString() << "\", the dialog for \""
            << session().title(session().transientFor(dialog())).toStdString() << "\"";
        EXPECT_TRUE(stackedAbove(box, dialog()))
            << "after " << after
            << ", the dialog covers the box: " << describeStacking().toStdString();
    }
};

TEST_F(RealXBox, StaysInFrontWhenTheHostWindowIsClicked)
{
    const WindowId box = askToCommitLightRig();
    ASSERT_NE(box, 0u);
    expectInFront(box, "opening");

    // The host's console beside the dialog and the box, and then its Plugins menu title.
    clickIn(hostWindow(), hostPointBesides({dialog(), box}));
    ASSERT_TRUE(waitForStillWindows());
    expectInFront(box, "a click on the host's window");
    clickIn(hostWindow(), twin().pluginsMenuTitle());
    ASSERT_TRUE(waitForStillWindows());
    expectInFront(box, "a click on the host's menu bar");
    screenshot("box-after-host-clicks");
    if (HasFailure())
        return; // a covered box cannot be clicked

    // The box still answers, through its own button; nothing was renamed.
    clickBoxButton(box, QMessageBox::No);
    EXPECT_TRUE(waitForGone(box));
    EXPECT_TRUE(exists(kLightRig));
}

// The keys of a question box: Y and N by the buttons' mnemonics, Return takes the default
// button (No), Escape answers No.
struct BoxKey {
    const char* name;
    const char* key;
    bool renames;
};

// Test names and failure messages name a case by its name.
void PrintTo(const BoxKey& value, std::ostream* out)
{
    *out << value.name;
}

class BoxKeys : public RealXBox, public ::testing::WithParamInterface<BoxKey> {};

TEST_P(BoxKeys, AnswerTheQuestion)
{
    const BoxKey& key = GetParam();
    const WindowId box = askToCommitLightRig();
    ASSERT_NE(box, 0u);
    keysIn(box, {key.key});
    ASSERT_TRUE(waitForGone(box)) << key.key << " left the box open";
    EXPECT_TRUE(waitUntil([&] { return exists(kLightRig + "_DEACT") == key.renames; }));
    EXPECT_EQ(exists(kLightRig), !key.renames);
}

INSTANTIATE_TEST_SUITE_P(RealX, BoxKeys,
                         ::testing::Values(BoxKey{"Y", "y", true}, BoxKey{"N", "n", false},
                                           BoxKey{"Return", "Return", false},
                                           BoxKey{"Escape", "Escape", false}),
                         [](const ::testing::TestParamInfo<BoxKey>& instance) {
                             return instance.param.name;
                         });

} // namespace
} // namespace r13::test
