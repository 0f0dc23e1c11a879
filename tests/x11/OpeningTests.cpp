// Opening Varnel from the host's Plugins menu, as a person does: by the pointer and by the
// keyboard; and choosing it a second time while it is open.
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

namespace r13::test {
namespace {

class RealXOpening : public RealDesktop {};

TEST_F(RealXOpening, ThePluginsMenuOpensVarnelOnAClick)
{
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByMouse();
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(waitForActive(dialog));
    EXPECT_TRUE(stackedAbove(dialog, hostWindow())) << describeStacking().toStdString();
    screenshot("opened-by-mouse");
}

TEST_F(RealXOpening, ThePluginsMenuOpensVarnelFromTheKeyboard)
{
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByKeyboard();
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(waitForActive(dialog));
    EXPECT_TRUE(stackedAbove(dialog, hostWindow())) << describeStacking().toStdString();
}

TEST_F(RealXOpening, ChoosingVarnelAgainRaisesTheOneWindow)
{
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByMouse();
    ASSERT_NE(dialog, 0u);
    // The host's window to the front: a click on its console, beside the dialog.
    clickIn(hostWindow(), hostPointBesides({dialog}));
    ASSERT_TRUE(waitForActive(hostWindow()));
    ASSERT_TRUE(chooseVarnelByMouse());
    EXPECT_TRUE(waitForActive(dialog)) << "the open dialog did not come to the front";
    EXPECT_TRUE(stackedAbove(dialog, hostWindow())) << describeStacking().toStdString();
    int shown = 0;
    for (WindowId window : session().clients())
        shown += session().title(window) == dialogTitle();
    EXPECT_EQ(shown, 1) << describeStacking().toStdString();
}

// The host's own menus answer the keyboard: File > Quit by its mnemonics ends the host.
TEST_F(RealXOpening, TheHostQuitsFromItsFileMenuByKeyboard)
{
    ASSERT_TRUE(startDesktop());
    keysIn(hostWindow(), {"alt+f"});
    ASSERT_TRUE(waitUntil([&] { return !session().shownMenus(host().pid()).empty(); }))
        << "Alt+F did not open the host's File menu";
    session().keys({"q"});
    EXPECT_EQ(host().waitForExit(), 0);
}

} // namespace
} // namespace r13::test
