// The rows of a list-view gadget: item ids keep naming their rows through removals.

#include "core/ListViewModel.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace r13 {
namespace {

std::vector<std::pair<int32_t, QString>> rowsOf(const ListViewModel& view)
{
    std::vector<std::pair<int32_t, QString>> rows;
    for (const ListViewModel::Row& row : view.rows())
        rows.emplace_back(row.id, row.text);
    return rows;
}

// The same story for ids a plug-in's arrays give (small and non-negative), for ids far
// from them (negative, huge), and for a mix: the model keeps the two kinds apart inside.
TEST(ListViewModel, IdsKeepNamingTheirRowsThroughRemovalsAndReplacements)
{
    struct Ids {
        const char* name;
        int32_t a, b, c, d; // in the roles of 7, 3, 9 and 4
    };
    for (const Ids& ids : {Ids{"small", 7, 3, 9, 4}, Ids{"negative", -7, -3, -9, -4},
                           Ids{"huge", (1 << 20) + 7, (1 << 20) + 3, INT32_MAX, (1 << 20) + 4},
                           Ids{"mixed", 7, -3, INT32_MAX, 4}}) {
        SCOPED_TRACE(ids.name);
        ListViewModel view;
        for (int32_t id : {ids.a, ids.b, ids.c, ids.d})
            view.setItem(id, QString::number(id));
        view.setSelectedIds({ids.b, ids.d});

        EXPECT_TRUE(view.removeItem(ids.b)); // from the middle: the rows after it move up
        EXPECT_FALSE(view.removeItem(ids.b));
        view.setItem(ids.d, "four"); // replaced in place, not appended
        view.setItem(ids.c, "nine");
        view.setItem(ids.b, "three"); // a removed id comes back at the end
        EXPECT_EQ(rowsOf(view),
                  (std::vector<std::pair<int32_t, QString>>{{ids.a, QString::number(ids.a)},
                                                            {ids.c, "nine"},
                                                            {ids.d, "four"},
                                                            {ids.b, "three"}}));
        EXPECT_EQ(view.selectionInRowOrder(), std::vector<int32_t>{ids.d})
            << "a removed row leaves the selection";

        for (int line = view.rowCount() - 1; line >= 0; --line)
            EXPECT_TRUE(view.removeItem(view.rows()[static_cast<size_t>(line)].id));
        EXPECT_EQ(view.rowCount(), 0);
        view.setItem(ids.a, "again");
        EXPECT_EQ(rowsOf(view), (std::vector<std::pair<int32_t, QString>>{{ids.a, "again"}}));
    }
}

} // namespace
} // namespace r13
