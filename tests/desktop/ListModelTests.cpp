// The list views' model: consistent by Qt's own checks through every change, and a refill
// of a whole list is one reset, not a signal per row; the view's current row outlives it.

#include "desktop/DesktopHarness.h"
#include "desktop/RowListModel.h"
#include "varnel/VarnelFixture.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <set>

namespace r13::test {
namespace {

ListViewModel::Rows rowsOf(int count, int firstId = 0)
{
    ListViewModel::Rows rows;
    for (int i = 0; i < count; ++i)
        rows.append(firstId + i, QStringLiteral("folder %1").arg(i));
    return rows;
}

TEST(DesktopListModel, StaysConsistentAndAnswersIdsThroughEveryReplacement)
{
    RowListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const int count : {0, 1, 3, 1000, 0, 2}) {
        SCOPED_TRACE(count);
        model.replaceRows(rowsOf(count, 100));
        ASSERT_EQ(model.rowCount(), count);
        for (int row = 0; row < count; ++row) {
            const QModelIndex index = model.index(row, 0);
            EXPECT_EQ(index.data().toString(), QStringLiteral("folder %1").arg(row));
            EXPECT_EQ(index.data(RowListModel::IdRole).toInt(), 100 + row);
            EXPECT_EQ(model.idAt(row), 100 + row);
        }
        EXPECT_EQ(model.idAt(count), -1);
        EXPECT_EQ(model.idAt(-1), -1);
        EXPECT_FALSE(model.index(count, 0).isValid());
        EXPECT_FALSE(model.index(-1, 0).isValid());
        EXPECT_FALSE(model.index(0, 1).isValid()) << "one column";
        // A list: no row has children.
        EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    }
}

// Varnel empties both lists row by row and says so, then adds every row again and says so
// again: the view learns of it once, by one reset, however many rows there are.
TEST(DesktopListModel, ARescanOfManyFoldersIsOneResetPerListAndNoRowSignals)
{
    TestTree tree;
    for (int i = 0; i < 300; ++i)
        TestTree::write(joinPath(tree.userPlugins(), "Folder" + std::to_string(i) + "/tool.cdl64"));
    DesktopHarness desktop(tree);
    ASSERT_NE(desktop.openVarnel(), nullptr);
    ASSERT_EQ(desktop.shownRows(IDC_ACTIVE_LIST).size(), 300);

    QAbstractItemModel* model = desktop.top()->listView(IDC_ACTIVE_LIST)->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    QAction* rescan = desktop.menuEntry(varnelStrings().value("IDS_MENU_RESCAN"));
    ASSERT_NE(rescan, nullptr);
    rescan->trigger();
    DesktopHarness::settle();

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count() + removed.count() + changed.count(), 0);
    EXPECT_EQ(desktop.shownRows(IDC_ACTIVE_LIST).size(), 300);
}

// A refill of many rows crosses to the host in one call: what the views show, the ids
// behind the rows and what a Shift-click selects are the rows of the plug-in's arrays.
TEST(DesktopListModel, ManyRowsRefilledInOneCallShowTheirNamesIdsAndSelection)
{
    TestTree tree;
    QStringList names;
    for (int i = 0; i < 1500; ++i) {
        const std::string name = "Folder" + std::to_string(10000 + i);
        TestTree::write(joinPath(tree.userPlugins(), name + "/tool.cdl64"));
        names << QString::fromStdString(name);
    }
    DesktopHarness desktop(tree);
    ASSERT_NE(desktop.openVarnel(), nullptr);
    ASSERT_EQ(desktop.shownRows(IDC_ACTIVE_LIST), names);
    auto* model = qobject_cast<RowListModel*>(desktop.top()->listView(IDC_ACTIVE_LIST)->model());
    ASSERT_NE(model, nullptr);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int row = 0; row < names.size(); ++row)
        ASSERT_EQ(model->idAt(row), row);

    // A selection the host sets (as a script's select does) is the one the view shows.
    DialogModel* dialog = desktop.host().dialogs().top();
    dialog->listView(IDC_ACTIVE_LIST)->setSelectedIds({8, 1, 1400});
    desktop.host().frontEnd().dialogChanged(*dialog);
    DesktopHarness::settle();
    std::vector<int> shownSelected;
    for (const QModelIndex& index :
         desktop.top()->listView(IDC_ACTIVE_LIST)->selectionModel()->selectedIndexes())
        shownSelected.push_back(index.row());
    std::sort(shownSelected.begin(), shownSelected.end());
    EXPECT_EQ(shownSelected, (std::vector<int>{1, 8, 1400}));

    // Rows 3 to 6 by a click and a Shift-click, then moved: both lists are filled again.
    desktop.clickRow(IDC_ACTIVE_LIST, 3);
    desktop.clickRow(IDC_ACTIVE_LIST, 6, Qt::ShiftModifier);
    EXPECT_EQ(desktop.host().dialogs().top()->listView(IDC_ACTIVE_LIST)->selectedIds(),
              (std::vector<int32_t>{3, 4, 5, 6}));
    desktop.clickButton(IDC_DEACTIVATE_SELECTED);
    DesktopHarness::settle();

    QStringList kept = names;
    const QStringList moved = names.mid(3, 4);
    kept.remove(3, 4);
    EXPECT_EQ(desktop.shownRows(IDC_ACTIVE_LIST), kept);
    EXPECT_EQ(desktop.shownRows(IDC_INACTIVE_LIST), moved);
    for (int row = 0; row < kept.size(); ++row)
        ASSERT_EQ(model->idAt(row), row);
    EXPECT_TRUE(
        desktop.top()->listView(IDC_ACTIVE_LIST)->selectionModel()->selectedIndexes().isEmpty())
        << "a refill selects nothing";
}

// The current row outlives a change of the rows: the row with the same item id where it is
// still there, else the row now at its place (the last row when the list got shorter), and
// none where there was none or no row is left. The rows are changed as a plug-in with
// lasting ids changes them; Varnel's ids are the rows' places.
TEST(DesktopListModel, TheCurrentRowFollowsItsIdElseKeepsItsPlace)
{
    struct Case {
        const char* name;
        int current;                 // the row current before, or -1
        std::vector<int32_t> remove; // the ids removed (rows hold ids 100, 101, ...)
        std::vector<int32_t> add;    // the ids added at the end
        int expected;                // the row current after, or -1
    };
    const Case cases[] = {
        {"rows above it go: it follows its id", 3, {100, 101}, {}, 1},
        {"rows below it go: it stays", 1, {103, 104}, {}, 1},
        {"rows are added: it stays", 2, {}, {200, 201}, 2},
        {"its row goes: the row at its place", 2, {102}, {}, 2},
        {"its row, the last, goes: the new last row", 4, {104}, {}, 3},
        {"its row and all after go: the new last row", 2, {102, 103, 104}, {}, 1},
        {"none before: none after", -1, {101}, {}, -1},
        {"every row goes: none", 2, {100, 101, 102, 103, 104}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        DesktopHarness desktop(tree);
        ASSERT_NE(desktop.openVarnel(), nullptr);
        DialogModel* dialog = desktop.host().dialogs().top();
        ListViewModel* rows = dialog->listView(IDC_ACTIVE_LIST);
        ASSERT_NE(rows, nullptr);
        for (const int32_t id : rows->ids())
            rows->removeItem(id);
        for (int32_t id = 100; id < 105; ++id)
            rows->setItem(id, QStringLiteral("folder %1").arg(id));
        rows->markChanged();
        desktop.host().frontEnd().dialogChanged(*dialog);
        DesktopHarness::settle();
        QListView* view = desktop.top()->listView(IDC_ACTIVE_LIST);
        ASSERT_EQ(view->model()->rowCount(), 5);
        view->selectionModel()->clearCurrentIndex();
        if (c.current >= 0)
            view->selectionModel()->setCurrentIndex(view->model()->index(c.current, 0),
                                                    QItemSelectionModel::NoUpdate);

        for (const int32_t id : c.remove)
            ASSERT_TRUE(rows->removeItem(id));
        for (const int32_t id : c.add)
            rows->setItem(id, QStringLiteral("folder %1").arg(id));
        rows->markChanged();
        desktop.host().frontEnd().dialogChanged(*dialog);
        DesktopHarness::settle();

        const QModelIndex current = view->currentIndex();
        EXPECT_EQ(current.isValid() ? current.row() : -1, c.expected);
        EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty())
            << "keeping the current row selects nothing";
    }
}

} // namespace
} // namespace r13::test
