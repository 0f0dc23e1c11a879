// The rows of a list-view gadget: item ids keep naming their rows through removals.

#include "core/dialogs/ListViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace r13::test {
namespace {

std::vector<std::pair<int32_t, QString>> rowsOf(const ListViewModel& view)
{
    std::vector<std::pair<int32_t, QString>> rows;
    for (const ListViewModel::Row row : view.rows())
        rows.emplace_back(row.id, row.text.toString());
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

// Removed rows leave the selection, whichever way they go: the last row alone (a search
// in a large selection), a run of last rows cut at once (one pass over the selection), or
// a row from the middle. A cut row put back comes back unselected; a selected id with no
// row stays selected, and the selection reads in row order whatever the ids' order.
TEST(ListViewModel, RemovedRowsLeaveTheSelectionOneByOneOrInARun)
{
    ListViewModel view;
    for (int32_t id = 0; id < 64; ++id)
        view.setItem(id, QString::number(id));
    std::set<int32_t> selected{1000};
    for (int32_t id = 0; id < 64; id += 2)
        selected.insert(id);
    view.setSelectedIds(selected);

    EXPECT_TRUE(view.removeItem(63));
    EXPECT_TRUE(view.removeItem(62));
    std::vector<R13RowChange> removals;
    for (int32_t id = 61; id > 41; --id)
        removals.push_back({R13_ROW_REMOVE, id, 0, 0, nullptr});
    EXPECT_EQ(view.apply(removals.data(), removals.size()), 20u);
    view.setItem(42, u"42"); // the row cut there, put back
    EXPECT_TRUE(view.removeItem(10));

    std::vector<int32_t> expected;
    for (int32_t id = 0; id <= 40; id += 2) {
        if (id != 10)
            expected.push_back(id);
    }
    expected.push_back(1000);
    EXPECT_EQ(view.selectedIds(), expected);
    expected.pop_back(); // no row shows it
    EXPECT_EQ(view.selectionInRowOrder(), expected);

    ListViewModel reversed;
    for (int32_t id : {5, 3, 1})
        reversed.setItem(id, QString::number(id));
    reversed.setSelectedIds({1, 3, 5});
    EXPECT_EQ(reversed.selectionInRowOrder(), (std::vector<int32_t>{5, 3, 1}));
}

// A refill as a plug-in makes it: every row removed from the last while a view shows them,
// then rows set. Rows that come back as they were, same id and same text at the same
// place, are the rows the view already holds; any other row ends as set, and no refilled
// row is selected.
TEST(ListViewModel, ARefillEndsWithTheRowsSetAndSharesTheRowsThatCameBack)
{
    using RowList = std::vector<std::pair<int32_t, QString>>;
    const RowList before{{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}};
    struct Refill {
        const char* name;
        RowList rows;
        bool sameRowsShown;        // the view's rows are shared, not copied
        bool shownBetween = false; // the view shows the emptied list before the refill
    };
    for (const Refill& refill :
         {Refill{"the same rows", before, true},
          Refill{"one row more", {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}}, false},
          Refill{"one row fewer", {{0, "a"}, {1, "b"}, {2, "c"}}, false},
          Refill{"a text changed", {{0, "a"}, {1, "B"}, {2, "c"}, {3, "d"}}, false},
          Refill{"ids in another order", {{1, "a"}, {0, "b"}, {2, "c"}, {3, "d"}}, false},
          Refill{"a longer text", {{0, "a"}, {1, "bb"}, {2, "c"}, {3, "d"}}, false},
          Refill{"the first rows back, then a new id", {{0, "a"}, {1, "b"}, {7, "g"}}, false},
          Refill{"a cut id set again after another", {{0, "a"}, {3, "d"}, {2, "c"}}, false},
          Refill{"the same rows, the empty list shown between", before, false, true},
          Refill{"none", {}, false}}) {
        SCOPED_TRACE(refill.name);
        ListViewModel view;
        for (const auto& [id, text] : before)
            view.setItem(id, QStringView(text));
        view.setSelectedIds({1, 2});
        view.markChanged();
        const std::shared_ptr<const ListViewModel::Rows> shown = view.shownRows();

        for (int line = view.rowCount() - 1; line >= 0; --line)
            EXPECT_TRUE(view.removeItem(view.ids()[static_cast<size_t>(line)]));
        view.markChanged();
        if (refill.shownBetween) {
            view.endRefill(); // as a front-end does before it reads the rows it shows
            EXPECT_TRUE(view.shownRows()->empty());
        }
        view.reserveMore(refill.rows.size());
        for (const auto& [id, text] : refill.rows)
            view.setItem(id, QStringView(text));
        view.markChanged();

        EXPECT_EQ(view.rowCount(), static_cast<int>(refill.rows.size()));
        EXPECT_EQ(rowsOf(view), refill.rows);
        view.endRefill();
        EXPECT_EQ(rowsOf(view), refill.rows);
        EXPECT_EQ(view.shownRows() == shown, refill.sameRowsShown);
        EXPECT_TRUE(view.selectionInRowOrder().empty()) << "a removed row leaves the selection";
        RowList old;
        for (const ListViewModel::Row row : *shown)
            old.emplace_back(row.id, row.text.toString());
        EXPECT_EQ(old, before) << "the rows the view showed stay as they were";
        // Each row set is found by its id, and no row that was cut and not set again is.
        for (int32_t id = 0; id < 8; ++id) {
            const bool set = std::any_of(refill.rows.begin(), refill.rows.end(),
                                         [id](const auto& row) { return row.first == id; });
            EXPECT_EQ(view.removeItem(id), set) << id;
        }
        EXPECT_EQ(view.rowCount(), 0);
    }
}

// A change of the module's array; the text stays the caller's, as the module's does.
R13RowChange setRow(int32_t id, const std::u16string& text, int32_t column = 1)
{
    return {R13_ROW_SET, id, column, static_cast<int32_t>(text.size()),
            reinterpret_cast<const uint16_t*>(text.data())};
}
R13RowChange removeRow(int32_t id)
{
    return {R13_ROW_REMOVE, id, 0, 0, nullptr};
}

// apply makes each change of the array, in order, as setItem and removeItem would make it
// one row at a time: the same rows, the same selection, the same answer. An unknown kind
// ends it there, and the changes after it do not happen.
TEST(ListViewModel, ApplyMakesEachChangeAsTheRowEntriesWould)
{
    const std::u16string a = u"a", b = u"b", c = u"c", x = u"x", none;
    struct Case {
        const char* name;
        std::vector<R13RowChange> changes;
        size_t applied;
    };
    const R13RowChange unknown = {7, 1, 1, 1, reinterpret_cast<const uint16_t*>(x.data())};
    const R13RowChange nullText = {R13_ROW_SET, 5, 1, 3, nullptr};
    for (const Case& test : {
             Case{"a refill of the same rows",
                  {removeRow(2), removeRow(1), removeRow(0), setRow(0, a), setRow(1, b),
                   setRow(2, c)},
                  6},
             Case{"a refill with a text changed and a row fewer",
                  {removeRow(2), removeRow(1), removeRow(0), setRow(0, a), setRow(1, x)},
                  5},
             Case{"a row from the middle, then a row that replaces another's text",
                  {removeRow(1), setRow(2, x), setRow(1, b)},
                  3},
             Case{"a removal of an id with no row", {removeRow(9), setRow(3, x)}, 2},
             Case{"new rows, one of them set again in the same run",
                  {setRow(5, a), setRow(6, b), setRow(5, x), setRow(7, c)},
                  4},
             Case{"the last rows cut, then new rows where they stood",
                  {removeRow(2), removeRow(1), setRow(8, x), setRow(9, a), setRow(0, c)},
                  5},
             Case{"a text under a column the view does not show", {setRow(4, x, 2)}, 1},
             Case{"a text given as null", {nullText}, 1},
             Case{"a kind the host does not know", {removeRow(2), unknown, removeRow(1)}, 1},
             Case{"nothing", {}, 0},
         }) {
        SCOPED_TRACE(test.name);
        ListViewModel batched;
        ListViewModel oneByOne;
        for (ListViewModel* view : {&batched, &oneByOne}) {
            view->columns = {1};
            view->setItem(0, u"a");
            view->setItem(1, u"b");
            view->setItem(2, u"c");
            view->setSelectedIds({0, 2});
        }
        EXPECT_EQ(batched.apply(test.changes.data(), test.changes.size()), test.applied);
        for (size_t i = 0; i < test.applied; ++i) {
            const R13RowChange& change = test.changes[i];
            if (change.kind == R13_ROW_REMOVE) {
                oneByOne.removeItem(change.id);
            } else {
                const bool shown = change.column == 1 && change.units;
                oneByOne.setItem(
                    change.id, shown ? QStringView(reinterpret_cast<const char16_t*>(change.units),
                                                   change.length)
                                     : QStringView());
            }
        }
        EXPECT_EQ(rowsOf(batched), rowsOf(oneByOne));
        EXPECT_EQ(batched.ids(), oneByOne.ids());
        EXPECT_EQ(batched.selectionInRowOrder(), oneByOne.selectionInRowOrder());
        batched.endRefill();
        oneByOne.endRefill();
        EXPECT_EQ(rowsOf(batched), rowsOf(oneByOne));
    }
}

// The rows a refill cut stay held, and the readers leave them so: a refill read between
// its removals and its rows set still puts back the rows the view shows. endRefill drops
// the rows cut and not set again, and the view keeps the rows it showed.
TEST(ListViewModel, ReadersLeaveTheRowsCutUntilTheRefillEnds)
{
    const std::u16string texts[] = {u"a", u"b", u"c", u"d"};
    ListViewModel view;
    view.columns = {1};
    for (int32_t id = 0; id < 4; ++id)
        view.setItem(id, QStringView(texts[id]));
    view.setSelectedIds({1, 3});
    const std::shared_ptr<const ListViewModel::Rows> shown = view.shownRows();

    const std::vector<R13RowChange> removals{removeRow(3), removeRow(2), removeRow(1)};
    ASSERT_EQ(view.apply(removals.data(), removals.size()), 3u);
    // Every reader sees the one row kept, and none drops the rows cut.
    EXPECT_EQ(view.rowCount(), 1);
    EXPECT_EQ(rowsOf(view), (std::vector<std::pair<int32_t, QString>>{{0, "a"}}));
    EXPECT_EQ(view.rows().size(), 1u);
    EXPECT_EQ(view.ids(), std::vector<int32_t>{0});
    EXPECT_TRUE(view.selectionInRowOrder().empty());
    EXPECT_EQ(view.shownRows(), shown) << "the rows cut are still the rows shown";

    const std::vector<R13RowChange> sets{setRow(1, texts[1]), setRow(2, texts[2])};
    ASSERT_EQ(view.apply(sets.data(), sets.size()), 2u);
    EXPECT_EQ(view.rowCount(), 3);
    EXPECT_EQ(view.shownRows(), shown) << "the rows set again were put back, not copied";

    view.endRefill();
    EXPECT_NE(view.shownRows(), shown) << "the row cut and not set again is gone";
    EXPECT_EQ(rowsOf(view),
              (std::vector<std::pair<int32_t, QString>>{{0, "a"}, {1, "b"}, {2, "c"}}));
    EXPECT_EQ(shown->size(), 4u) << "the view keeps the rows it showed";
    EXPECT_FALSE(view.removeItem(3)) << "no position is left for the row dropped";
    view.endRefill(); // nothing cut: nothing changes
    EXPECT_EQ(view.rowCount(), 3);
}

// Runs of the last rows cut out of large selections, each run checked against the
// selection worked out id by id: the run's rows leave it, every other id stays, in order.
// The shapes vary what the cut's pass relies on: ids in row order, against it, shuffled,
// or past the dense range and negative (the map's positions); the whole list selected, a
// third of it, a block of the middle, or a few rows, with ids that name no row besides;
// runs of one row, a few, a batch's worth and more, cut by apply and by removeItem.
TEST(ListViewModel, RunsCutFromLargeSelectionsLeaveTheRestSelected)
{
    constexpr int32_t kRows = 270000; // more selected than sixteen batches of changes
    enum class Ids { InRowOrder, AgainstRowOrder, Shuffled, SparseAndNegative };
    enum class Selected { Every, EveryThird, MiddleBlock, AFew };
    struct Shape {
        const char* name;
        Ids ids;
        Selected selected;
    };
    const auto idOf = [](Ids ids, int32_t row) -> int32_t {
        switch (ids) {
        case Ids::InRowOrder:
            return row;
        case Ids::AgainstRowOrder:
            return kRows - 1 - row;
        case Ids::Shuffled:
            return static_cast<int32_t>((int64_t{row} * 7919) % kRows); // a permutation
        case Ids::SparseAndNegative:
            return row % 2 ? -1 - row : (1 << 21) + row;
        }
        return row;
    };
    const auto isSelected = [](Selected selected, int32_t row) {
        switch (selected) {
        case Selected::Every:
            return true;
        case Selected::EveryThird:
            return row % 3 == 0;
        case Selected::MiddleBlock:
            return row >= kRows / 4 && row < kRows / 4 + kRows / 2;
        case Selected::AFew:
            return row == 5 || row == kRows / 2 || row >= kRows - 3;
        }
        return false;
    };
    // From the last row: one row, a few, a batch's worth, one row by removeItem, more
    // than a batch, and the rest.
    const std::vector<int32_t> runs{1, 3, 16384, -1, 100000, 7, kRows};

    for (const Shape& shape : {
             Shape{"ids in row order, every row selected", Ids::InRowOrder, Selected::Every},
             Shape{"ids in row order, a block of the middle", Ids::InRowOrder,
                   Selected::MiddleBlock},
             Shape{"ids in row order, a few rows", Ids::InRowOrder, Selected::AFew},
             Shape{"ids against row order, every row", Ids::AgainstRowOrder, Selected::Every},
             Shape{"ids against row order, a block", Ids::AgainstRowOrder, Selected::MiddleBlock},
             Shape{"ids shuffled, every third row", Ids::Shuffled, Selected::EveryThird},
             Shape{"ids shuffled, every row", Ids::Shuffled, Selected::Every},
             Shape{"sparse and negative ids, every third row", Ids::SparseAndNegative,
                   Selected::EveryThird},
             Shape{"sparse and negative ids, a block", Ids::SparseAndNegative,
                   Selected::MiddleBlock},
         }) {
        SCOPED_TRACE(shape.name);
        ListViewModel view;
        view.columns = {1};
        view.reserveMore(kRows, kRows);
        std::set<int32_t> expected{INT32_MIN, -3 * kRows, 3 * kRows, INT32_MAX}; // no rows
        for (int32_t row = 0; row < kRows; ++row) {
            const int32_t id = idOf(shape.ids, row);
            view.setItem(id, u"r");
            if (isSelected(shape.selected, row))
                expected.insert(id);
        }
        ASSERT_EQ(view.rowCount(), kRows);
        view.setSelectedIds(expected);

        int32_t rows = kRows;
        for (const int32_t run : runs) {
            const int32_t length = std::min(run < 0 ? 1 : run, rows);
            SCOPED_TRACE("a run of " + std::to_string(length) + " from " + std::to_string(rows));
            if (run < 0) {
                ASSERT_TRUE(view.removeItem(idOf(shape.ids, rows - 1)));
            } else {
                std::vector<R13RowChange> removals;
                for (int32_t row = rows - 1; row >= rows - length; --row)
                    removals.push_back(removeRow(idOf(shape.ids, row)));
                ASSERT_EQ(view.apply(removals.data(), removals.size()), removals.size());
            }
            for (int32_t row = rows - length; row < rows; ++row)
                expected.erase(idOf(shape.ids, row));
            rows -= length;
            ASSERT_EQ(view.rowCount(), rows);
            ASSERT_EQ(view.selectedIds(), std::vector<int32_t>(expected.begin(), expected.end()));
        }
        EXPECT_EQ(view.selectedIds(),
                  (std::vector<int32_t>{INT32_MIN, -3 * kRows, 3 * kRows, INT32_MAX}))
            << "only the ids that name no row are left";
    }
}

// Refills one after another, as the desktop shows them: each emptied from its last row and
// filled again while the view shows the rows before, and the view takes the new rows once
// the refill ends, letting the ones before go. Every refill ends with its rows, each found
// by its id, and the rows the view still shows stay as they were while the refill copies.
// A copy is made in the blocks of the rows the view let go at the refill before, where they
// have the room, not in fresh memory: a list copied at every move reuses them.
TEST(ListViewModel, RefillsShownOneAfterAnotherReuseTheRowsLetGo)
{
    using RowList = std::vector<std::pair<int32_t, QString>>;
    const auto rowsNamed = [](int32_t count, const QString& mark) {
        RowList rows;
        for (int32_t id = 0; id < count; ++id)
            rows.emplace_back(id, mark + QString::number(id));
        return rows;
    };
    RowList lastChanged = rowsNamed(60, "d");
    lastChanged[59].second = "changed at the end, longer";
    struct Step {
        const char* name;
        RowList rows;
        bool reusesRowsLetGo; // the rows lie in the blocks of the rows the view let go
    };
    const std::vector<Step> steps{
        {"the first rows", rowsNamed(40, "a"), false},
        {"more rows, new texts", rowsNamed(60, "b"), false},
        {"fewer rows", rowsNamed(40, "c"), true},
        {"more rows again", rowsNamed(60, "d"), true},
        {"the same rows", rowsNamed(60, "d"), false},
        {"the rows kept but the last, more than the rows let go hold", lastChanged, false},
        {"ids in another order", {{2, "x"}, {1, "y"}, {0, "z"}}, true},
        {"none", {}, false},
        {"the rows back after none", rowsNamed(60, "f"), true},
        {"many more rows than any before", rowsNamed(500, "e"), false},
    };
    ListViewModel view;
    view.columns = {1};
    std::shared_ptr<const ListViewModel::Rows> shown = view.shownRows();
    const char16_t* letGo = nullptr; // where the texts of the rows the view let go lie
    RowList last;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<std::u16string> texts;
        for (const auto& [id, text] : step.rows)
            texts.push_back(text.toStdU16String());
        std::vector<R13RowChange> changes;
        for (auto row = last.rbegin(); row != last.rend(); ++row)
            changes.push_back(removeRow(row->first));
        for (size_t i = 0; i < step.rows.size(); ++i)
            changes.push_back(setRow(step.rows[i].first, texts[i]));
        ASSERT_EQ(view.apply(changes.data(), changes.size()), changes.size());
        view.endRefill();
        EXPECT_EQ(rowsOf(view), step.rows);
        RowList stillShown;
        for (const ListViewModel::Row row : *shown)
            stillShown.emplace_back(row.id, row.text.toString());
        EXPECT_EQ(stillShown, last) << "the rows the view shows stay as they were";

        const std::shared_ptr<const ListViewModel::Rows> now = view.shownRows();
        if (step.reusesRowsLetGo) {
            ASSERT_FALSE(now->empty());
            EXPECT_EQ(now->text(0).utf16(), letGo) << "the rows let go are reused";
        }
        // The view takes the new rows and lets the ones before go.
        if (now != shown) {
            letGo = shown->empty() ? nullptr : shown->text(0).utf16();
            shown = now;
        }
        last = step.rows;
    }
    // Each row is found by its id, from any place.
    for (size_t row = 0; row < last.size(); row += 7)
        EXPECT_TRUE(view.removeItem(last[row].first)) << last[row].first;
    for (int32_t id = -1; id < 600; ++id)
        EXPECT_EQ(view.removeItem(id), id >= 0 && id < 500 && id % 7 != 0) << id;
    EXPECT_EQ(view.rowCount(), 0);
}

} // namespace
} // namespace r13::test
