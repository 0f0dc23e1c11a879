// r13host's own window: the Plugins menu lists each registered command with its icon and
// help, and runs it; the console shows every line, the load report first.

#include "desktop/DesktopHarness.h"
#include "varnel/VarnelFixture.h"

#include "core/files/FileOps.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMenuBar>

#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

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
    // Varnel is the sole module in this tree, hence the count of 1. The summary closes the load
    // report, so it is the last line until something else prints.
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
    QAction* copy = nullptr;
    for (QAction* action : view->actions()) {
        if (action->shortcut() == QKeySequence(QKeySequence::Copy))
            copy = action;
    }
    ASSERT_NE(copy, nullptr);
    copy->trigger();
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

// Whether a row of a list shows a frame: a pixel along its top edge (inside the view's
// own border) that is not the list's blank.
bool rowFramed(QListView* view, int row)
{
    const QImage shown = view->viewport()->grab().toImage();
    const QRect area = view->visualRect(view->model()->index(row, 0));
    const QColor blank = view->palette().color(QPalette::Active, QPalette::Base);
    for (int x = area.left() + 2; x < area.right() - 2; ++x) {
        if (shown.pixelColor(x, area.top()) != blank)
            return true;
    }
    return false;
}

// The console's current row is framed only where the user made a row current and the keys
// go to the console: not the first line at the start (which the host's window getting the
// focus made current), not while a menu is open, not while another window is active; and a
// current row that is not selected is framed as no selection is.
TEST(DesktopHostWindow, TheConsoleFramesItsCurrentRowOnlyWhileTheKeysGoThere)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    MainWindow& window = desktop.window();
    QListView* view = window.console();
    window.activateWindow();
    view->setFocus(Qt::ActiveWindowFocusReason);
    desktop.settle();
    ASSERT_TRUE(view->hasFocus());
    EXPECT_FALSE(view->currentIndex().isValid()) << "a line nobody chose is current";
    EXPECT_FALSE(rowFramed(view, 0));

    // A row the user went to, not selected (Ctrl and an arrow key move without selecting).
    view->selectionModel()->setCurrentIndex(view->model()->index(2, 0),
                                            QItemSelectionModel::NoUpdate);
    desktop.settle();
    ASSERT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_TRUE(rowFramed(view, 2)) << "the current row shows where the keys go";
    const QImage shown = view->viewport()->grab().toImage();
    const QRect area = view->visualRect(view->model()->index(2, 0));
    EXPECT_EQ(shown.pixelColor(area.right() - 4, area.center().y()),
              view->palette().color(QPalette::Active, QPalette::Base))
        << "inside, the current row is blank as an unselected row is";

    // The Plugins menu open: the keys go to the menu.
    window.pluginsMenu()->popup(window.mapToGlobal(QPoint(40, 40)));
    desktop.settle();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(rowFramed(view, 2)) << "framed while a menu is open";
    window.pluginsMenu()->hide();
    desktop.settle();
    EXPECT_TRUE(rowFramed(view, 2));

    // Another window active: Varnel's dialog.
    DialogWindow* dialog = desktop.openVarnel();
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    desktop.settle();
    ASSERT_FALSE(view->hasFocus());
    EXPECT_FALSE(rowFramed(view, 2)) << "framed while another window is active";
}

TEST(DesktopHostWindow, HelpAboutNamesTheHostAndItsCommands)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    QAction* about = nullptr;
    for (QAction* menu : desktop.window().menuBar()->actions()) {
        // Relies on each entry of the menu bar carrying a menu. The text compared below includes
        // its "&", so moving the mnemonic leaves about null.
        for (QAction* entry : menu->menu()->actions()) {
            if (entry->text() == "&About r13host")
                about = entry;
        }
    }
    ASSERT_NE(about, nullptr);
    // Set before the trigger: the box is opened and answered by the time trigger() returns, and
    // seenBox() is read right after it.
    desktop.answerNextBox(QMessageBox::Ok);
    about->trigger();
    ASSERT_TRUE(desktop.seenBox().shown);
    EXPECT_TRUE(desktop.seenBox().text.contains("r13host")) << desktop.seenBox().text.toStdString();
    EXPECT_TRUE(desktop.seenBox().text.contains("1 command registered"))
        << desktop.seenBox().text.toStdString();
}

// What the table entries a commit calls have done, beside what the status line said.
struct CommitRecord {
    int renamed = 0;
    int listed = 0;
    r13_bool (*rename)(const char*, int32_t, const char*, int32_t) = nullptr;
    r13_bool (*listerInit)(R13Lister*, const char*, int32_t, int32_t) = nullptr;
};
CommitRecord commitRecord;

// Each rename lasts past the interval at which the line is renewed, so that the line
// catches up with every one of them.
r13_bool slowRename(const char* from, int32_t fromLength, const char* to, int32_t toLength)
{
    const r13_bool done = commitRecord.rename(from, fromLength, to, toLength);
    commitRecord.renamed += done ? 1 : 0;
    QThread::msleep(static_cast<unsigned long>(BusyClock::kProgressInterval.count()) + 20);
    return done;
}
r13_bool countedListerInit(R13Lister* lister, const char* dir, int32_t length, int32_t flags)
{
    const r13_bool listed = commitRecord.listerInit(lister, dir, length, flags);
    commitRecord.listed += listed ? 1 : 0;
    return listed;
}

// The status line during a commit, with every call "long" (no delay), and with the
// default delay, where a quick commit shows nothing.
TEST(DesktopHostWindow, ALongCallCountsItsRenamesAndListingsInTheStatusLineUntilItEnds)
{
    const QRegularExpression form(
        QStringLiteral("^Renamed (\\d+) files?, listed (\\d+) folders?$"));
    struct Case {
        std::chrono::milliseconds delay;
        bool shown;
    };
    for (const Case& c :
         {Case{std::chrono::milliseconds(0), true}, Case{BusyClock::kProgressDelay, false}}) {
        SCOPED_TRACE(c.delay.count());
        TestTree tree;
        for (const char* name : {"A", "B", "C"})
            TestTree::write(
                joinPath(tree.userPlugins(), std::string(name) + "/" + name + ".cdl64"));
        DesktopHarness desktop(tree);
        desktop.host().busy().setProgressDelay(c.delay);
        ASSERT_NE(desktop.openVarnel(), nullptr);
        desktop.window().statusBar()->clearMessage();
        commitRecord = {};
        commitRecord.rename = desktop.host().table().file_rename;
        commitRecord.listerInit = desktop.host().table().lister_init;
        desktop.host().table().file_rename = slowRename;
        desktop.host().table().lister_init = countedListerInit;

        // Each text the line shows, with what the module had done by then.
        struct Shown {
            QString text;
            int renamed, listed;
        };
        std::vector<Shown> shown;
        desktop.clickRow(IDC_ACTIVE_LIST, 0);
        desktop.clickRow(IDC_ACTIVE_LIST, 2, Qt::ShiftModifier);
        desktop.clickButton(IDC_DEACTIVATE_SELECTED);
        const QObject listening;
        QObject::connect(desktop.window().statusBar(), &QStatusBar::messageChanged, &listening,
                         [&](const QString& text) {
                             shown.push_back({text, commitRecord.renamed, commitRecord.listed});
                         });
        desktop.answerNextBox(QMessageBox::Yes);
        desktop.clickButton(IDC_COMMIT);
        desktop.host().table().file_rename = commitRecord.rename;
        desktop.host().table().lister_init = commitRecord.listerInit;
        ASSERT_EQ(commitRecord.renamed, 3);

        EXPECT_TRUE(desktop.window().statusBar()->currentMessage().isEmpty())
            << "the line still speaks of a call that has ended";
        if (!c.shown) {
            EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
            continue;
        }
        ASSERT_GE(shown.size(), 2u);
        EXPECT_TRUE(shown.back().text.isEmpty()) << shown.back().text.toStdString();
        int lastRenamed = 0, lastListed = 0;
        for (size_t i = 0; i + 1 < shown.size(); ++i) {
            SCOPED_TRACE(shown[i].text.toStdString());
            if (shown[i].text.isEmpty())
                continue; // cleared while the question waited for its answer
            const QRegularExpressionMatch match = form.match(shown[i].text);
            ASSERT_TRUE(match.hasMatch());
            const int renamed = match.captured(1).toInt(), listed = match.captured(2).toInt();
            // Never more than was done, never less than was shown before.
            EXPECT_LE(renamed, shown[i].renamed);
            EXPECT_LE(listed, shown[i].listed);
            EXPECT_GE(renamed, lastRenamed);
            EXPECT_GE(listed, lastListed);
            lastRenamed = renamed;
            lastListed = listed;
        }
        EXPECT_EQ(lastRenamed, 3) << "the line did not catch up with the renames";
        EXPECT_GE(lastListed, 3) << "each renamed folder is read first";
    }
}

// The line's words and figures in the host's language.
TEST(DesktopHostWindow, TheCallsProgressIsWordedInTheHostsLanguage)
{
    struct Case {
        const char* language;
        CallProgress progress;
        const char* text;
    };
    const Case cases[] = {
        {"en", {1, 1}, "Renamed 1 file, listed 1 folder"},
        {"en", {12345, 6789}, "Renamed 12,345 files, listed 6,789 folders"},
        {"de", {1, 1}, "1 Datei umbenannt, 1 Ordner gelesen"},
        {"de", {12345, 1234567}, "12.345 Dateien umbenannt, 1.234.567 Ordner gelesen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestTree tree;
        DesktopHarness desktop(tree, QString::fromLatin1(c.language));
        desktop.window().showCallProgress(c.progress);
        EXPECT_EQ(desktop.window().statusBar()->currentMessage(), QString::fromUtf8(c.text));
        desktop.window().clearCallProgress();
        EXPECT_TRUE(desktop.window().statusBar()->currentMessage().isEmpty());
    }
}

} // namespace
} // namespace r13::test
