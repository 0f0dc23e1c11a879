// Varnel's dialog as the desktop shows it: built from its description, with its own menu
// bar and title; rows selected with the mouse, Shift and Ctrl; the real buttons, menu
// entries and message boxes; closing by each way a user closes a window.

#include "desktop/DesktopHarness.h"
#include "desktop/UserAreaWidget.h"
#include "varnel/VarnelFixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

namespace r13::test {
namespace {

// Four active plug-in folders A..D in the user root.
void writeFourFolders(const TestTree& tree)
{
    for (const char* name : {"A", "B", "C", "D"})
        TestTree::write(joinPath(tree.userPlugins(), std::string(name) + "/" + name + ".cdl64"));
}

TEST(DesktopDialogWindow, IsBuiltFromItsDescriptionWithItsTitleAndMenus)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    const QMap<QString, QString> text = varnelStrings();
    EXPECT_EQ(window->windowTitle(), text.value("IDS_DIALOG_TITLE"));

    struct Expected {
        int32_t id;
        const char* className;
        const char* caption; // string symbol of a button's caption, or null
    };
    const Expected gadgets[] = {
        {IDC_BANNER, "r13::UserAreaWidget", nullptr},
        {IDC_ACTIVE_LIST, "QListView", nullptr},
        {IDC_INACTIVE_LIST, "QListView", nullptr},
        {IDC_DEACTIVATE_SELECTED, "QPushButton", nullptr},
        {IDC_ACTIVATE_SELECTED, "QPushButton", nullptr},
        {IDC_COMMIT, "QPushButton", nullptr},
        {IDC_RESTART, "QPushButton", nullptr},
        {IDC_CLOSE, "QPushButton", nullptr},
    };
    for (const Expected& gadget : gadgets) {
        SCOPED_TRACE(varnelSymbolName(gadget.id).toStdString());
        QWidget* widget = window->gadgetWidget(gadget.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->objectName(), varnelSymbolName(gadget.id));
        EXPECT_STREQ(widget->metaObject()->className(), gadget.className);
        EXPECT_TRUE(widget->isVisible());
    }
    for (const int32_t list : {IDC_ACTIVE_LIST, IDC_INACTIVE_LIST})
        EXPECT_EQ(window->listView(list)->selectionMode(), QAbstractItemView::ExtendedSelection);

    // The menu bar: three menus, their entries in order, separators where Varnel puts them.
    QStringList shown;
    for (QAction* menu : window->menuBar()->actions()) {
        QStringList entries;
        for (QAction* entry : menu->menu()->actions())
            entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        shown << menu->text() + ": " + entries.join(", ");
    }
    const QStringList expected{
        text["IDS_MENU_MAIN"] + ": " + text["IDS_MENU_COMMIT"] + ", " + text["IDS_MENU_RESCAN"] +
            ", -, " + text["IDS_MENU_RESTART"] + ", -, " + text["IDS_MENU_CLOSE"],
        text["IDS_MENU_MOVE"] + ": " + text["IDS_MENU_ACTIVATE_SELECTED"] + ", " +
            text["IDS_MENU_DEACTIVATE_SELECTED"] + ", -, " + text["IDS_MENU_ACTIVATE_ALL"] + ", " +
            text["IDS_MENU_DEACTIVATE_ALL"],
        text["IDS_MENU_HELP"] + ": " + text["IDS_MENU_MANUAL"] + ", " + text["IDS_MENU_ABOUT"],
    };
    EXPECT_EQ(shown, expected);
}

// Clicks on the active list, then the Deactivate button: what moves is what the clicks
// selected, with Ctrl adding single rows and Shift a range from the last click.
TEST(DesktopDialogWindow, RowsSelectedWithShiftAndCtrlMoveWithTheRealButton)
{
    struct Click {
        int row;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        QStringList moved;
    };
    const Case cases[] = {
        {"one click", {{1, Qt::NoModifier}}, {"B"}},
        {"a second click replaces the first", {{0, Qt::NoModifier}, {2, Qt::NoModifier}}, {"C"}},
        {"ctrl adds", {{0, Qt::NoModifier}, {2, Qt::ControlModifier}}, {"A", "C"}},
        {"shift takes the range", {{1, Qt::NoModifier}, {3, Qt::ShiftModifier}}, {"B", "C", "D"}},
        {"ctrl on a selected row removes it",
         {{0, Qt::NoModifier}, {1, Qt::ControlModifier}, {0, Qt::ControlModifier}},
         {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        writeFourFolders(tree);
        DesktopHarness desktop(tree);
        ASSERT_NE(desktop.openVarnel(), nullptr);
        ASSERT_EQ(desktop.shownRows(IDC_ACTIVE_LIST), QStringList({"A", "B", "C", "D"}));
        for (const Click& click : c.clicks)
            desktop.clickRow(IDC_ACTIVE_LIST, click.row, click.modifiers);
        desktop.clickButton(IDC_DEACTIVATE_SELECTED);
        EXPECT_EQ(desktop.shownRows(IDC_INACTIVE_LIST), c.moved);
        // And what the view shows is what the plug-in holds.
        EXPECT_EQ(desktop.shownRows(IDC_ACTIVE_LIST).size() + c.moved.size(), 4);
    }
}

TEST(DesktopDialogWindow, MenuEntriesSendTheirCommands)
{
    TestTree tree;
    writeFourFolders(tree);
    DesktopHarness desktop(tree);
    ASSERT_NE(desktop.openVarnel(), nullptr);
    const QMap<QString, QString> text = varnelStrings();

    desktop.menuEntry(text["IDS_MENU_DEACTIVATE_ALL"])->trigger();
    EXPECT_EQ(desktop.shownRows(IDC_ACTIVE_LIST), QStringList());
    EXPECT_EQ(desktop.shownRows(IDC_INACTIVE_LIST), QStringList({"A", "B", "C", "D"}));

    desktop.clickRow(IDC_INACTIVE_LIST, 2);
    desktop.menuEntry(text["IDS_MENU_ACTIVATE_SELECTED"])->trigger();
    EXPECT_EQ(desktop.shownRows(IDC_ACTIVE_LIST), QStringList({"C"}));

    desktop.menuEntry(text["IDS_MENU_MANUAL"])->trigger();
    ASSERT_EQ(desktop.opened().size(), 1u);
    EXPECT_EQ(desktop.opened()[0],
              joinPath(joinPath(tree.startupPlugins(), "Varnel"), "Varnel.pdf"));
}

// Help -> Manual that opens nothing, for each of its three causes: no opener program, an
// opener that found nothing to open a PDF with (it says so only after it ran), and no
// manual at all. A box over the dialog says what to do about that cause alone, and the
// console has the line.
TEST(DesktopDialogWindow, AManualNothingOpensIsExplainedByItsCause)
{
    struct Case {
        const char* name;
        DesktopHarness::OpenerFails fails;
        bool removeManual;
        const char* remedy;      // what the box says to do
        const char* notSaid[2];  // the other causes' remedies
        const char* consoleTail; // after the manual's path
        bool handedToOpener;
    };
    const Case cases[] = {
        {"no opener program",
         DesktopHarness::OpenerFails::AtOnce,
         false,
         "Install the package xdg-utils",
         {"PDF viewer", "is not there"},
         ": no opener program (xdg-open) is installed",
         true},
        {"nothing opens a PDF",
         DesktopHarness::OpenerFails::Later,
         false,
         "Install a PDF viewer",
         {"xdg-utils", "is not there"},
         ": no viewer for this file",
         true},
        {"no manual",
         DesktopHarness::OpenerFails::Never,
         true,
         "\"Varnel.pdf\" is not there",
         {"xdg-utils", "PDF viewer"},
         ": there is no such file",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        DesktopHarness desktop(tree, QStringLiteral("en"), [&](const NativePath& varnel) {
            if (c.removeManual) {
                ASSERT_EQ(::unlink(joinPath(varnel, "Varnel.pdf").c_str()), 0);
            }
        });
        ASSERT_NE(desktop.openVarnel(), nullptr);
        desktop.setOpenerFails(c.fails);
        desktop.answerNextBox(QMessageBox::Ok);
        desktop.menuEntry(varnelStrings().value("IDS_MENU_MANUAL"))->trigger();
        DesktopHarness::settle();

        const auto& box = desktop.seenBox();
        ASSERT_TRUE(box.shown);
        const QString folder = QString::fromStdString(joinPath(tree.startupPlugins(), "Varnel"));
        const QString manual = folder + "/Varnel.pdf";
        EXPECT_TRUE(box.text.contains("\"Varnel.pdf\"")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(c.remedy)) << box.text.toStdString();
        for (const char* other : c.notSaid)
            EXPECT_EQ(box.text.indexOf(other), -1) << other << " in: " << box.text.toStdString();
        // Where to find it: the folder to open it from by hand, or the place it is missing at.
        EXPECT_TRUE(box.text.endsWith("\n" + (c.removeManual ? manual : folder)))
            << box.text.toStdString();
        EXPECT_TRUE(box.overDialog);
        EXPECT_EQ(desktop.opened().size(), c.handedToOpener ? 1u : 0u);

        const QStringList console = desktop.host().console().lines();
        const bool printed = std::any_of(console.begin(), console.end(), [&](const QString& line) {
            return line.startsWith("r13host: ") && line.endsWith(manual + c.consoleTail);
        });
        EXPECT_TRUE(printed) << console.join('\n').toStdString();
        EXPECT_NE(desktop.top(), nullptr) << "the dialog stays open";
    }
}

// The commit's question is a real modal box over the dialog: Yes renames, No does not.
TEST(DesktopDialogWindow, TheCommitQuestionIsAModalBoxAnsweredYesOrNo)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TestTree tree;
        writeFourFolders(tree);
        DesktopHarness desktop(tree);
        ASSERT_NE(desktop.openVarnel(), nullptr);
        desktop.clickRow(IDC_ACTIVE_LIST, 1);
        desktop.clickButton(IDC_DEACTIVATE_SELECTED);

        desktop.answerNextBox(yes ? QMessageBox::Yes : QMessageBox::No);
        desktop.clickButton(IDC_COMMIT);
        const auto& box = desktop.seenBox();
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.text, varnelStrings().value("IDS_ASK_COMMIT"));
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_TRUE(box.overDialog);

        const NativePath b = joinPath(tree.userPlugins(), "B/B.cdl64");
        EXPECT_EQ(TestTree::exists(b + "_DEACT"), yes);
        EXPECT_EQ(TestTree::exists(b), !yes);
        EXPECT_EQ(desktop.shownRows(IDC_INACTIVE_LIST), QStringList({"B"}));
    }
}

// The window manager keeps a window above the one it is a transient of: the dialog is a
// transient of the host's window and the box a transient of the dialog, so neither goes behind
// the host's window when the user clicks it. A click on the window the box blocks gives the
// focus back to the box, so that keys reach it.
TEST(DesktopDialogWindow, TheBoxStaysInFrontOfTheDialogAndTheHostWindowWhenTheHostIsClicked)
{
    TestTree tree;
    writeFourFolders(tree);
    DesktopHarness desktop(tree);
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    ASSERT_NE(window->windowHandle(), nullptr);
    // A transient of the host's group (Qt names the group's leader to the window manager),
    // not of the host's window: minimising it leaves the host's window as it is.
    EXPECT_EQ(window->windowHandle()->transientParent(), nullptr);
    // Still a window with its own controls to resize and close it.
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    desktop.answerNextBox(QMessageBox::No, [&desktop] {
        desktop.window().activateWindow();
        QTest::mouseClick(desktop.window().console()->viewport(), Qt::LeftButton);
    });
    desktop.clickButton(IDC_COMMIT);
    const auto& box = desktop.seenBox();
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.transientParent, window->windowHandle());
    EXPECT_TRUE(box.focusedAfterMeanwhile) << "the blocked host window kept the focus";
}

// The cursor each rename of a commit saw, through the table entry Varnel calls.
std::vector<Qt::CursorShape> cursorsAtRename;
r13_bool (*realRename)(const char*, int32_t, const char*, int32_t) = nullptr;
r13_bool recordCursorAndRename(const char* from, int32_t fromLength, const char* to,
                               int32_t toLength)
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    cursorsAtRename.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    return realRename(from, fromLength, to, toLength);
}

TEST(DesktopDialogWindow, ALongCommitShowsTheWaitCursorButNotWhileTheQuestionWaits)
{
    // A delay of 0 makes every call "long"; the default one keeps a quick commit as it is.
    struct Case {
        std::chrono::milliseconds delay;
        Qt::CursorShape atRename;
    };
    for (const Case& c : {Case{std::chrono::milliseconds(0), Qt::WaitCursor},
                          Case{BusyClock::kDelay, Qt::ArrowCursor}}) {
        SCOPED_TRACE(c.delay.count());
        TestTree tree;
        writeFourFolders(tree);
        DesktopHarness desktop(tree);
        desktop.host().busy().setDelay(c.delay);
        realRename = desktop.host().table().file_rename;
        desktop.host().table().file_rename = recordCursorAndRename;
        cursorsAtRename.clear();
        ASSERT_NE(desktop.openVarnel(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        desktop.clickRow(IDC_ACTIVE_LIST, 0);
        desktop.clickButton(IDC_DEACTIVATE_SELECTED);
        desktop.answerNextBox(QMessageBox::Yes);
        desktop.clickButton(IDC_COMMIT);

        ASSERT_TRUE(desktop.seenBox().shown);
        EXPECT_FALSE(desktop.seenBox().busyCursor);
        EXPECT_EQ(cursorsAtRename, std::vector<Qt::CursorShape>{c.atRename});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr)
            << "the cursor stays busy after the call";
        desktop.host().table().file_rename = realRename;
    }
}

// An OK box is something to read, not an error: the information icon, though the SDK asks
// for the exclamation mark.
TEST(DesktopDialogWindow, AboutIsAnOkBoxWithTheInformationIcon)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    ASSERT_NE(desktop.openVarnel(), nullptr);
    desktop.answerNextBox(QMessageBox::Ok);
    desktop.menuEntry(varnelStrings().value("IDS_MENU_ABOUT"))->trigger();
    const auto& box = desktop.seenBox();
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_TRUE(box.text.startsWith(varnelStrings().value("IDS_VRN_NAME")))
        << box.text.toStdString();
    EXPECT_TRUE(box.overDialog);
}

// A box a menu entry's command shows is titled with the entry's name, as a person chose it
// (About Varnel), in the plug-in's language; one a button's command shows, with the dialog's
// title. The plug-in's text of the box is its own, whatever the title.
TEST(DesktopDialogWindow, ABoxFromAMenuEntryIsTitledWithTheEntrysName)
{
    struct Case {
        const char* language;
        const char* title;
    };
    for (const Case& c : {Case{"en", "About Varnel"}, Case{"de", "\u00dcber Varnel"}}) {
        SCOPED_TRACE(c.language);
        TestTree tree;
        DesktopHarness desktop(tree, QString::fromLatin1(c.language));
        DialogWindow* window = desktop.openVarnel();
        ASSERT_NE(window, nullptr);
        const QMap<QString, QString> text = varnelStrings(c.language);
        desktop.answerNextBox(QMessageBox::Ok);
        desktop.menuEntry(text.value("IDS_MENU_ABOUT"))->trigger();
        ASSERT_TRUE(desktop.seenBox().shown);
        EXPECT_EQ(desktop.seenBox().title.toStdString(), c.title);
        EXPECT_TRUE(desktop.seenBox().text.startsWith(text.value("IDS_VRN_NAME") + "\n\n" +
                                                      text.value("IDS_ABOUT_1")))
            << desktop.seenBox().text.toStdString();

        desktop.answerNextBox(QMessageBox::No);
        desktop.clickButton(IDC_COMMIT);
        ASSERT_TRUE(desktop.seenBox().shown);
        EXPECT_EQ(desktop.seenBox().title.toStdString(), window->windowTitle().toStdString());
    }
}

TEST(DesktopDialogWindow, ClosesByItsButtonItsMenuAndTheWindowsOwnControl)
{
    const QString closeEntry = varnelStrings().value("IDS_MENU_CLOSE");
    const std::pair<const char*, std::function<void(DesktopHarness&)>> ways[] = {
        {"button", [](DesktopHarness& d) { d.clickButton(IDC_CLOSE); }},
        {"menu", [&](DesktopHarness& d) { d.menuEntry(closeEntry)->trigger(); }},
        {"window control", [](DesktopHarness& d) { d.top()->close(); }},
        {"Escape",
         [](DesktopHarness& d) {
             QTest::keyClick(d.top()->focusWidget() ? d.top()->focusWidget() : d.top(),
                             Qt::Key_Escape);
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        TestTree tree;
        DesktopHarness desktop(tree);
        ASSERT_NE(desktop.openVarnel(), nullptr);
        DialogModel* dialog = desktop.host().dialogs().top();
        ASSERT_NE(dialog, nullptr);
        close(desktop);
        DesktopHarness::settle();
        EXPECT_FALSE(dialog->isOpen);
        EXPECT_EQ(desktop.top(), nullptr);
        EXPECT_EQ(desktop.frontEnd().window(*dialog), nullptr);
        // It opens again, as a new window.
        EXPECT_NE(desktop.openVarnel(), nullptr);
    }
}

// Varnel opens at "the host's choice" (-1, -1) with its default size: centred over the
// host's window, at the size it asked for.
TEST(DesktopDialogWindow, OpensAtTheHostsChoiceWithTheSizeAsked)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    desktop.window().setGeometry(100, 100, 900, 700);
    DesktopHarness::settle();
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    const DialogModel* dialog = window->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->requestedGeometry.x(), -1);
    EXPECT_EQ(window->size(), dialog->requestedGeometry.size());
    const QPoint offset =
        window->frameGeometry().center() - desktop.window().frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4)
        << "beyond rounding: " << offset.x() << "," << offset.y();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
}

// The banner fills its whole area with Varnel's picture, scaled, at every size.
TEST(DesktopDialogWindow, TheBannerIsDrawnOverTheWholeAreaAtEverySize)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    auto* banner = qobject_cast<UserAreaWidget*>(window->gadgetWidget(IDC_BANNER));
    ASSERT_NE(banner, nullptr);
    const QImage picture(QString::fromStdString(joinPath(varnelResources(), "banner.tif")));
    ASSERT_FALSE(picture.isNull());

    for (const QSize size : {QSize(480, 80), QSize(900, 150)}) {
        SCOPED_TRACE(size.width());
        window->setMinimumWidth(size.width());
        banner->setFixedSize(size);
        DesktopHarness::settle();
        ASSERT_EQ(banner->size(), size);
        const QImage drawn = banner->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(drawn.size(), size);
        const QImage expected =
            picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        // Corners, edges and the middle: every part of the area shows the picture.
        for (const double fx : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            for (const double fy : {0.0, 0.5, 1.0}) {
                const int x = qMin(size.width() - 1, int(fx * size.width()));
                const int y = qMin(size.height() - 1, int(fy * size.height()));
                const QColor seen = drawn.pixelColor(x, y), wanted = expected.pixelColor(x, y);
                EXPECT_LE(qAbs(seen.red() - wanted.red()) + qAbs(seen.green() - wanted.green()) +
                              qAbs(seen.blue() - wanted.blue()),
                          48)
                    << "at " << x << "," << y;
            }
        }
        // And nothing of the window's own background shows through at the far corner.
        EXPECT_NE(drawn.pixelColor(size.width() - 1, size.height() - 1),
                  window->palette().color(QPalette::Window));
    }
}

} // namespace
} // namespace r13::test
