// Opening Varnel from the host's Plugins menu, as a person does: by the pointer and by the
// keyboard; and choosing it a second time while it is open.
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

#include "support/TestTree.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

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

// A module that opens its dialog again from inside that dialog's create_layout: the inner
// opening is refused, and the one dialog has one window on the screen, which goes when the
// dialog closes; no window stays behind for a dialog that is closed.
class RealXOpeningReentrant : public RealDesktop {
protected:
    void TearDown() override
    {
        ::unsetenv("R13_REENTRANT");
        RealDesktop::TearDown();
    }
    int shownTitled(const QString& title)
    {
        int shown = 0;
        for (WindowId window : session().clients())
            shown += session().title(window) == title;
        return shown;
    }
};

TEST_F(RealXOpeningReentrant, AnOpenInsideTheOpeningLeavesOneWindowAndNoneAfterTheClose)
{
    // Read by the module when its callbacks run, in the host and in the twin alike.
    ::setenv("R13_REENTRANT", "create_layout open_again", 1);
    auto install = [&](const QString& plugins) {
        TestTree::installModule(joinPath(QFile::encodeName(plugins).toStdString(), "Reentrant"),
                                builtModule("reentrant"), builtModuleResources("reentrant"));
        return true;
    };
    ASSERT_TRUE(startDesktop({}, [&] {
        // The twin's tree lies beside the host's: its Plugins menu tells where the entry is.
        return install(userPlugins()) &&
               install(QDir::cleanPath(userPlugins() + "/../../../twin/user/plugins"));
    }));
    const QString title = QStringLiteral("Reentrant A");
    clickIn(hostWindow(), twin().pluginsMenuTitle());
    std::vector<WindowId> menus;
    ASSERT_TRUE(waitUntil([&] { return !(menus = session().shownMenus(host().pid())).empty(); }));
    session().click(session().geometry(menus.front()).topLeft() + twin().pluginsEntry(title));
    const WindowId shown = waitForWindow(title);
    ASSERT_NE(shown, 0u);
    ASSERT_TRUE(waitForStillWindows());
    EXPECT_EQ(shownTitled(title), 1) << describeStacking().toStdString();
    keptScreenshot("reentrant-open");
    const QString refused =
        QStringLiteral("reentrant: create_layout open_again: open A answered FALSE");
    EXPECT_TRUE(waitUntil([&] { return host().console().contains(refused); }))
        << host().console().join('\n').toStdString();

    keysIn(shown, {"Escape"});
    ASSERT_TRUE(waitForGone(shown));
    ASSERT_TRUE(waitForStillWindows());
    EXPECT_EQ(shownTitled(title), 0) << "a window stayed: " << describeStacking().toStdString();
    keptScreenshot("reentrant-closed");
}

} // namespace
} // namespace r13::test
