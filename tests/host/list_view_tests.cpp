// The rows of a list-view gadget: item ids keep naming their rows through removals.

#include "core/ListViewModel.h"

#include <gtest/gtest.h>

namespace r13 {
namespace {

std::vector<std::pair<int32_t, QString>> rowsOf(const ListViewModel& view)
{
    std::vector<std::pair<int32_t, QString>> rows;
    for (const ListViewModel::Row& row : view.rows())
        rows.emplace_back(row.id, row.text);
    return rows;
}

TEST(ListViewModel, IdsKeepNamingTheirRowsThroughRemovalsAndReplacements)
{
    ListViewModel view;
    for (int32_t id : {7, 3, 9, 4})
        view.setItem(id, QString::number(id));
    view.setSelectedIds({3, 4});

    EXPECT_TRUE(view.removeItem(3)); // from the middle: the rows after it move up
    EXPECT_FALSE(view.removeItem(3));
    view.setItem(4, "four"); // replaced in place, not appended
    view.setItem(9, "nine");
    view.setItem(3, "three"); // a removed id comes back at the end
    EXPECT_EQ(rowsOf(view), (std::vector<std::pair<int32_t, QString>>{
                                {7, "7"}, {9, "nine"}, {4, "four"}, {3, "three"}}));
    EXPECT_EQ(view.selectionInRowOrder(), std::vector<int32_t>{4}) << "a removed row leaves the selection";

    for (int line = view.rowCount() - 1; line >= 0; --line)
        EXPECT_TRUE(view.removeItem(view.rows()[static_cast<size_t>(line)].id));
    EXPECT_EQ(view.rowCount(), 0);
    view.setItem(7, "again");
    EXPECT_EQ(rowsOf(view), (std::vector<std::pair<int32_t, QString>>{{7, "again"}}));
}

} // namespace
} // namespace r13
