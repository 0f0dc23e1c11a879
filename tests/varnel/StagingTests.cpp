// Staging: moving folders between the lists in memory, with the rows following.

#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

const QStringList kActive = {"P", "Q", "R", "S"};
const QStringList kInactive = {"Y", "Z"};

// Active P, Q, R, S and inactive Y, Z, all in the user root.
void layOut(const TestTree& tree)
{
    for (const QString& name : kActive)
        writeFiles(joinPath(tree.userPlugins(), name.toStdString()), {"tool.cdl64"});
    for (const QString& name : kInactive)
        writeFiles(joinPath(tree.userPlugins(), name.toStdString()), {"tool.cdl64_DEACT"});
}

std::vector<int32_t> upTo(int n)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(i);
    return ids;
}

class VarnelStaging : public ::testing::Test {
protected:
    void SetUp() override
    {
        layOut(tree);
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
        ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), kActive);
        ASSERT_EQ(varnel.rows(IDC_INACTIVE_LIST), kInactive);
        filesBefore = TestTree::files(tree.base());
    }

    void expectLists(const QStringList& active, const QStringList& inactive)
    {
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), active);
        EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), inactive);
        // Every row's ID is again its index, so the next selection names the right folders.
        EXPECT_EQ(varnel.ids(IDC_ACTIVE_LIST), upTo(active.size()));
        EXPECT_EQ(varnel.ids(IDC_INACTIVE_LIST), upTo(inactive.size()));
        EXPECT_EQ(TestTree::files(tree.base()), filesBefore) << "staging never touches the disk";
    }

    TestTree tree;
    VarnelHarness varnel{tree};
    std::vector<NativePath> filesBefore;
};

TEST_F(VarnelStaging, SelectedRowsMoveToTheEndOfTheOtherListInOrder)
{
    varnel.select(IDC_ACTIVE_LIST, {0, 2});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    expectLists({"Q", "S"}, {"Y", "Z", "P", "R"});

    varnel.select(IDC_INACTIVE_LIST, {1, 3});
    varnel.send(IDC_ACTIVATE_SELECTED);
    expectLists({"Q", "S", "Z", "R"}, {"Y", "P"});
}

// Runs of neighbouring rows (Shift-click ranges) leave together; the rows between runs,
// and those before the first and after the last, stay in their order.
TEST_F(VarnelStaging, RunsOfSelectedRowsMoveAsTheSingleRowsDo)
{
    struct Case {
        std::vector<int> selected;
        QStringList active, inactive;
    };
    const std::vector<Case> cases = {
        {{1, 2}, {"P", "S"}, {"Y", "Z", "Q", "R"}},
        {{0, 1, 3}, {"R"}, {"Y", "Z", "P", "Q", "S"}},
        {{2, 3}, {"P", "Q"}, {"Y", "Z", "R", "S"}},
        {{0, 1, 2}, {"S"}, {"Y", "Z", "P", "Q", "R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selected));
        varnel.send(IDM_RESCAN);
        varnel.select(IDC_ACTIVE_LIST, c.selected);
        varnel.send(IDC_DEACTIVATE_SELECTED);
        expectLists(c.active, c.inactive);
    }
}

TEST_F(VarnelStaging, AFolderMovedThereAndBackEndsAtTheEndOfItsList)
{
    varnel.select(IDC_ACTIVE_LIST, {0});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    varnel.select(IDC_INACTIVE_LIST, {2});
    varnel.send(IDC_ACTIVATE_SELECTED);
    expectLists({"Q", "R", "S", "P"}, kInactive);
}

TEST_F(VarnelStaging, NothingSelectedMovesNothingButRefillsTheRows)
{
    DialogModel* dialog = varnel.dialog();
    dialog->listView(IDC_ACTIVE_LIST)->setSelectedIds({});
    dialog->listView(IDC_INACTIVE_LIST)->setSelectedIds({});
    for (int32_t id : {IDC_DEACTIVATE_SELECTED, IDC_ACTIVATE_SELECTED}) {
        // A stray row whose ID is no index: the refill empties the view by the IDs the
        // view reports, so it goes too.
        dialog->listView(IDC_ACTIVE_LIST)->setItem(77, QStringLiteral("stray"));
        dialog->listView(IDC_INACTIVE_LIST)->setItem(-5, QStringLiteral("stray"));
        varnel.send(id);
        expectLists(kActive, kInactive);
    }
    // A selection in one list never moves rows of the other.
    varnel.select(IDC_INACTIVE_LIST, {0});
    varnel.dialog()->listView(IDC_ACTIVE_LIST)->setSelectedIds({});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    expectLists(kActive, kInactive);
}

TEST_F(VarnelStaging, SelectingEveryRowEqualsTheAllOperation)
{
    varnel.select(IDC_ACTIVE_LIST, {0, 1, 2, 3});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    expectLists({}, {"Y", "Z", "P", "Q", "R", "S"});
    varnel.send(IDM_RESCAN);

    varnel.send(IDM_DEACTIVATE_ALL);
    expectLists({}, {"Y", "Z", "P", "Q", "R", "S"});
    varnel.send(IDM_DEACTIVATE_ALL); // with an empty active list: nothing changes
    expectLists({}, {"Y", "Z", "P", "Q", "R", "S"});

    varnel.send(IDM_ACTIVATE_ALL);
    expectLists({"Y", "Z", "P", "Q", "R", "S"}, {});
    varnel.send(IDM_ACTIVATE_ALL);
    expectLists({"Y", "Z", "P", "Q", "R", "S"}, {});

    varnel.send(IDM_RESCAN);
    varnel.select(IDC_INACTIVE_LIST, {0, 1});
    varnel.send(IDC_ACTIVATE_SELECTED);
    const QStringList bySelection = varnel.rows(IDC_ACTIVE_LIST);
    varnel.send(IDM_RESCAN);
    varnel.send(IDM_ACTIVATE_ALL);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), bySelection);
    expectLists({"P", "Q", "R", "S", "Y", "Z"}, {});
}

TEST_F(VarnelStaging, ARescanDiscardsStagedMoves)
{
    varnel.select(IDC_ACTIVE_LIST, {1});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    varnel.send(IDM_RESCAN);
    expectLists(kActive, kInactive);
}

TEST(VarnelStagingTwice, AFolderListedTwiceMovesOneRowAtATime)
{
    TestTree tree;
    writeFiles(joinPath(tree.startupPlugins(), "A"), {"a.cdl64"});
    writeFiles(joinPath(tree.startupPlugins(), "B"), {"b.cdl64"});
    VarnelHarness varnel(tree);
    varnel.options.userFolder = tree.startup(); // both roots name one folder
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A", "B", "A", "B"}));
    varnel.select(IDC_ACTIVE_LIST, {2});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A", "B", "B"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"A"}));
}

} // namespace
} // namespace r13::test
