// The dialog without the mouse: the focused button is pressed by Return, Enter or Space, and
// Alt alone takes the keyboard to the dialog's menu bar, where the arrows open the menus.

#include "desktop/DesktopHarness.h"
#include "varnel/VarnelFixture.h"

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace r13::test {
namespace {

TEST(DesktopKeyboard, ReturnEnterAndSpacePressTheFocusedButton)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        // A fresh tree and host for each key, because a successful press moves B out of the active
        // list and the next key needs it back there.
        TestTree tree;
        for (const char* name : {"A", "B"})
            TestTree::write(
                joinPath(tree.userPlugins(), std::string(name) + "/" + name + ".cdl64"));
        DesktopHarness desktop(tree);
        DialogWindow* window = desktop.openVarnel();
        ASSERT_NE(window, nullptr);
        // Row 1 is B, as the rows are A and B; the press should then leave A active and B
        // inactive.
        desktop.clickRow(IDC_ACTIVE_LIST, 1);
        auto* button =
            qobject_cast<QAbstractButton*>(window->gadgetWidget(IDC_DEACTIVATE_SELECTED));
        ASSERT_NE(button, nullptr);
        button->setFocus(Qt::TabFocusReason);
        DesktopHarness::settle();
        // keyClick() delivers to the widget it is given, focused or not, so the focus has to be
        // checked separately.
        ASSERT_TRUE(button->hasFocus());
        QTest::keyClick(button, key);
        EXPECT_EQ(desktop.shownRows(IDC_ACTIVE_LIST), QStringList({"A"}));
        EXPECT_EQ(desktop.shownRows(IDC_INACTIVE_LIST), QStringList({"B"}));
    }
}

TEST(DesktopKeyboard, AltAloneReachesTheMenuBarAndTheArrowsOpenItsMenus)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    QMenuBar* bar = window->menuBar();
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> menus = bar->actions();
    ASSERT_GE(menus.size(), 2);
    // focusWidget() is null when no child has the focus; the window itself then takes the key.
    QWidget* focused = window->focusWidget() ? window->focusWidget() : window;

    // A press and release of Alt with no other key between them, which is what hands the keyboard
    // to the menu bar.
    QTest::keyClick(focused, Qt::Key_Alt);
    EXPECT_EQ(bar->activeAction(), menus[0]) << "Alt did not reach the menu bar";
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), menus[1]);
    QTest::keyClick(bar, Qt::Key_Down);
    DesktopHarness::settle();
    EXPECT_TRUE(menus[1]->menu()->isVisible()) << "Down did not open the menu";
    // An open menu is a popup that grabs input, so it is closed before the window and host are
    // torn down.
    menus[1]->menu()->close();
}

// Alt alone shows where the keyboard went: the menu bar's first title is drawn as chosen,
// in the dialog's bar and in the host's own, and plain again once Escape leaves the bar.
TEST(DesktopKeyboard, AltAloneShowsTheMenuBarHasTheKeyboard)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    DialogWindow* dialog = desktop.openVarnel();
    ASSERT_NE(dialog, nullptr);
    for (QWidget* window :
         {static_cast<QWidget*>(dialog), static_cast<QWidget*>(&desktop.window())}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        QMenuBar* bar = window->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QAction* first = bar->actions().value(0);
        ASSERT_NE(first, nullptr);
        window->activateWindow();
        QWidget* focused = window->focusWidget() ? window->focusWidget() : window;
        focused->setFocus();
        DesktopHarness::settle();
        const auto title = [&] { return bar->grab(bar->actionGeometry(first)).toImage(); };
        const QImage plain = title();

        QTest::keyClick(focused, Qt::Key_Alt);
        DesktopHarness::settle();
        ASSERT_EQ(bar->activeAction(), first) << "Alt did not reach the menu bar";
        EXPECT_NE(title(), plain) << "the title looks as it did before Alt";

        QTest::keyClick(bar, Qt::Key_Escape);
        DesktopHarness::settle();
        EXPECT_EQ(title(), plain) << "the title stayed marked after Escape";
    }
}

} // namespace
} // namespace r13::test
