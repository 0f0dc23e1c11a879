// r13host's own window: the Plugins menu lists each registered command with its icon and
// help, and runs it; the console shows every line, the load report first.

#include "desktop/DesktopHarness.h"
#include "varnel/VarnelFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace r13::test {
namespace {

TEST(DesktopHostWindow, ThePluginsMenuListsEachCommandWithItsIconAndHelpAndRunsIt)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.userPlugins(), "Hello"), R13_HELLO_MODULE,
                            joinPath(R13_SOURCE_DIR, "plugins/Hello/res"));
    DesktopHarness desktop(tree);
    const QMap<QString, QString> text = varnelStrings();

    QStringList entries;
    for (QAction* action : desktop.window().pluginsMenu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, QStringList({text["IDS_VRN_NAME"], "Hello"}));

    QAction* varnel = desktop.pluginsEntry(text["IDS_VRN_NAME"]);
    ASSERT_NE(varnel, nullptr);
    EXPECT_EQ(varnel->statusTip(), text["IDS_VRN_HELP"]);
    EXPECT_FALSE(varnel->icon().isNull());

    desktop.pluginsEntry("Hello")->trigger();
    EXPECT_TRUE(desktop.host().console().lines().contains("Hello: command invoked."));
    EXPECT_NE(desktop.openVarnel(), nullptr);
}

TEST(DesktopHostWindow, TheConsoleShowsEveryLineWithTheLoadReportFirst)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    const QStringList shown = desktop.window().console()->toPlainText().split('\n');
    EXPECT_EQ(shown, desktop.host().console().lines());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.contains("Varnel successfully loaded."));
    EXPECT_TRUE(shown.last().startsWith("r13host: 1 module loaded")) << shown.last().toStdString();

    // A line printed later arrives too.
    desktop.host().console().print("a later line");
    EXPECT_EQ(desktop.window().console()->toPlainText().split('\n').last(), "a later line");
}

TEST(DesktopHostWindow, HelpAboutNamesTheHostAndItsCommands)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    QAction* about = nullptr;
    for (QAction* menu : desktop.window().menuBar()->actions()) {
        for (QAction* entry : menu->menu()->actions()) {
            if (entry->text() == "&About r13host")
                about = entry;
        }
    }
    ASSERT_NE(about, nullptr);
    desktop.answerNextBox(QMessageBox::Ok);
    about->trigger();
    ASSERT_TRUE(desktop.seenBox().shown);
    EXPECT_TRUE(desktop.seenBox().text.contains("r13host")) << desktop.seenBox().text.toStdString();
    EXPECT_TRUE(desktop.seenBox().text.contains("1 command registered")) << desktop.seenBox().text.toStdString();
}

} // namespace
} // namespace r13::test
