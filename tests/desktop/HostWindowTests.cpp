// r13host's own window: the Plugins menu lists each registered command with its icon and
// help, and runs it; the console shows every line, the load report first.

#include "desktop/DesktopHarness.h"
#include "varnel/VarnelFixture.h"

#include "core/FileOps.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMenuBar>

#include <QScrollBar>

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
    // Each entry has its letter: the first of its name that no entry above it has taken.
    EXPECT_EQ(entries, QStringList({"&" + text["IDS_VRN_NAME"], "&Hello"}));

    QAction* varnel = desktop.pluginsEntry(text["IDS_VRN_NAME"]);
    ASSERT_NE(varnel, nullptr);
    EXPECT_EQ(varnel->statusTip(), text["IDS_VRN_HELP"]);
    // The entries get their icons as the menu opens.
    QMenu* menu = desktop.window().pluginsMenu();
    menu->popup(desktop.window().mapToGlobal(QPoint(0, 0)));
    EXPECT_FALSE(varnel->icon().isNull());
    menu->hide();

    desktop.pluginsEntry("Hello")->trigger();
    EXPECT_TRUE(desktop.host().console().lines().contains("Hello: command invoked."));
    EXPECT_NE(desktop.openVarnel(), nullptr);
}

// Hello names its icon by its file, which the host decodes when the Plugins menu first
// opens, not when the modules start: the entry shows the picture the file holds then.
TEST(DesktopHostWindow, AnIconNamedByItsFileIsDecodedWhenTheMenuFirstOpens)
{
    TestTree tree;
    const NativePath hello =
        TestTree::installModule(joinPath(tree.userPlugins(), "Hello"), R13_HELLO_MODULE,
                                joinPath(R13_SOURCE_DIR, "plugins/Hello/res"));
    DesktopHarness desktop(tree);
    QAction* entry = desktop.pluginsEntry("Hello");
    ASSERT_NE(entry, nullptr);

    const QColor green(10, 200, 30);
    QImage picture(24, 20, QImage::Format_ARGB32);
    picture.fill(green);
    const NativePath icon = joinPath(parentPath(hello), "res/hello.tif");
    ASSERT_TRUE(picture.save(pathToText(icon), "TIFF"));

    QMenu* menu = desktop.window().pluginsMenu();
    menu->popup(desktop.window().mapToGlobal(QPoint(0, 0)));
    const QImage shown = entry->icon().pixmap(QSize(24, 20)).toImage();
    menu->hide();
    ASSERT_EQ(shown.size(), QSize(24, 20)) << "not the picture the file holds now";
    EXPECT_EQ(shown.pixelColor(0, 0), green);
    EXPECT_EQ(shown.pixelColor(23, 19), green);
}

TEST(DesktopHostWindow, TheConsoleShowsEveryLineWithTheLoadReportFirst)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    const QStringList shown = desktop.window().consoleLines();
    EXPECT_EQ(shown, desktop.host().console().lines());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.contains("Varnel successfully loaded."));
    EXPECT_TRUE(shown.last().startsWith("r13host: 1 module loaded")) << shown.last().toStdString();

    // A line printed later arrives too.
    desktop.host().console().print("a later line");
    desktop.settle();
    EXPECT_EQ(desktop.window().consoleLines().last(), "a later line");
}

TEST(DesktopHostWindow, TheConsoleKeepsUpWithManyLinesAndCopiesTheSelectedOnes)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    QAbstractItemModelTester tester(desktop.window().console()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int before = static_cast<int>(desktop.host().console().lines().size());
    for (int i = 0; i < 5000; ++i)
        desktop.host().console().print(QStringLiteral("line %1").arg(i));
    desktop.settle();
    QListView* view = desktop.window().console();
    ASSERT_EQ(view->model()->rowCount(), before + 5000);
    EXPECT_EQ(desktop.window().consoleLines(), desktop.host().console().lines());
    // A line too wide for the panel is cut in the view, never in the text it carries.
    EXPECT_EQ(view->model()->index(before + 7, 0).data(Qt::ToolTipRole).toString(), "line 7");

    view->selectionModel()->select(view->model()->index(before + 4999, 0),
                                   QItemSelectionModel::Select);
    view->selectionModel()->select(view->model()->index(before + 7, 0),
                                   QItemSelectionModel::Select);
    ASSERT_EQ(view->actions().size(), 1);
    view->actions().front()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "line 7\nline 4999");
}

// The console at any size of the window: lines far wider than the panel are cut at its width,
// never scrolled sideways (a scroll bar there covered the last line), and the newest line
// stays in sight as the window narrows or shortens, unless the user scrolled up to read.
TEST(DesktopHostWindow, TheConsoleFitsItsWidthAndKeepsTheNewestLineInSightAtAnySize)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    MainWindow& window = desktop.window();
    QListView* view = window.console();
    const QString wide = QString(300, QLatin1Char('x'));
    for (int i = 0; i < 200; ++i)
        desktop.host().console().print(QStringLiteral("line %1 ").arg(i) + wide);
    desktop.settle();
    const auto newestInSight = [&] {
        const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
        return view->viewport()->rect().contains(view->visualRect(last));
    };
    const QSize sizes[] = {{720, 420}, {400, 420}, {300, 250}, {700, 300}, {260, 200}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window.resize(size);
        desktop.settle();
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        const QModelIndex first = view->model()->index(0, 0);
        EXPECT_LE(view->visualRect(first).width(), view->viewport()->width());
        EXPECT_TRUE(newestInSight());
    }

    // Scrolled up, the panel stays where the user is, through new lines and a new size.
    view->verticalScrollBar()->setValue(0);
    desktop.host().console().print("a line printed while the user reads");
    window.resize(500, 350);
    desktop.settle();
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(newestInSight());
    // Back at the bottom, it follows again.
    view->scrollToBottom();
    desktop.host().console().print("the newest line");
    window.resize(450, 260);
    desktop.settle();
    EXPECT_TRUE(newestInSight());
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
    EXPECT_TRUE(desktop.seenBox().text.contains("1 command registered"))
        << desktop.seenBox().text.toStdString();
}

} // namespace
} // namespace r13::test
