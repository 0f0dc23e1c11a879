// Varnel's lists refilled with many rows: the rows of one refresh cross to the host in one
// call where the host's table has list_view_apply, one by one where its table ends before
// that entry, and partly one by one where the host takes fewer than all. Every way ends
// with the same rows, ids and selection.

#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace r13::test {
namespace {

decltype(R13HostTable::list_view_apply) g_apply = nullptr;
int g_applyCalls = 0;
int32_t g_applyAtMost = -1; // changes the host takes from one call; -1: all

int32_t countedApply(R13Dialog* dialog, int32_t gadget, const R13RowChange* changes, int32_t count,
                     R13IdSink out)
{
    ++g_applyCalls;
    if (g_applyAtMost >= 0 && count > g_applyAtMost)
        return g_apply(dialog, gadget, changes, g_applyAtMost, R13IdSink{nullptr, nullptr});
    return g_apply(dialog, gadget, changes, count, out);
}

enum class TableKind { WithApply, EndingBeforeApply, ApplyTakingFew };

struct RefillCase {
    const char* name;
    TableKind table;
};

class VarnelRefill : public ::testing::TestWithParam<RefillCase> {};

constexpr int kActive = 2500;
constexpr int kInactive = 700;

std::string folderName(const char* prefix, int i)
{
    return std::string(prefix) + std::to_string(100000 + i).substr(1);
}

TEST_P(VarnelRefill, ManyRowsArriveWithTheirNamesIdsAndSelection)
{
    TestTree tree;
    for (int i = 0; i < kActive; ++i)
        writeFiles(joinPath(tree.startupPlugins(), folderName("Active", i)), {"tool.cdl64"});
    for (int i = 0; i < kInactive; ++i)
        writeFiles(joinPath(tree.userPlugins(), folderName("Resting", i)), {"tool.pyp_DEACT"});
    VarnelHarness varnel(tree);
    R13HostTable& table = varnel.table();
    g_apply = table.list_view_apply;
    g_applyCalls = 0;
    g_applyAtMost = GetParam().table == TableKind::ApplyTakingFew ? 1000 : -1;
    table.list_view_apply = countedApply;
    if (GetParam().table == TableKind::EndingBeforeApply)
        table.size = R13_HOST_TABLE_FIRST_SIZE;
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);

    QStringList active, inactive;
    std::vector<int32_t> activeIds, inactiveIds;
    for (int i = 0; i < kActive; ++i) {
        active << QString::fromStdString(folderName("Active", i));
        activeIds.push_back(i);
    }
    for (int i = 0; i < kInactive; ++i) {
        inactive << QString::fromStdString(folderName("Resting", i));
        inactiveIds.push_back(i);
    }
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), active);
    EXPECT_EQ(varnel.ids(IDC_ACTIVE_LIST), activeIds);
    ASSERT_EQ(varnel.rows(IDC_INACTIVE_LIST), inactive);
    EXPECT_EQ(varnel.ids(IDC_INACTIVE_LIST), inactiveIds);

    // A block in the middle and one row further on, moved: Varnel reads the selection by
    // id after the refill of the opening, and refills both lists again.
    std::vector<int> picked;
    for (int row = 1000; row < 1600; ++row)
        picked.push_back(row);
    picked.push_back(2400);
    varnel.select(IDC_ACTIVE_LIST, picked);
    varnel.send(IDC_DEACTIVATE_SELECTED);

    QStringList moved, kept;
    for (int i = 0; i < kActive; ++i)
        ((i >= 1000 && i < 1600) || i == 2400 ? moved : kept) << active[i];
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), kept);
    ASSERT_EQ(varnel.rows(IDC_INACTIVE_LIST), inactive + moved);
    std::vector<int32_t> keptIds, restingIds;
    for (int i = 0; i < kept.size(); ++i)
        keptIds.push_back(i);
    for (int i = 0; i < inactive.size() + moved.size(); ++i)
        restingIds.push_back(i);
    EXPECT_EQ(varnel.ids(IDC_ACTIVE_LIST), keptIds);
    EXPECT_EQ(varnel.ids(IDC_INACTIVE_LIST), restingIds);
    EXPECT_TRUE(varnel.dialog()->listView(IDC_ACTIVE_LIST)->selectedIds().empty())
        << "the rows that were selected are gone";

    // And back, by id again: the rows of the refill before are what the selection names.
    varnel.select(IDC_INACTIVE_LIST, {0, kInactive, kInactive + 600});
    varnel.send(IDC_ACTIVATE_SELECTED);
    const QStringList back{inactive[0], moved[0], moved[600]};
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), kept + back);
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST).size(), kInactive + 601 - 3);

    if (GetParam().table == TableKind::EndingBeforeApply)
        EXPECT_EQ(g_applyCalls, 0) << "an entry beyond the table's size is never called";
    else
        EXPECT_GT(g_applyCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, VarnelRefill,
    ::testing::Values(RefillCase{"WithTheEntry", TableKind::WithApply},
                      RefillCase{"EndingBeforeTheEntry", TableKind::EndingBeforeApply},
                      RefillCase{"HostTakingAThousandChangesACall", TableKind::ApplyTakingFew}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace r13::test
