#pragma once
// The rows of one list-view gadget as the plug-in set them: item ids, the text of the
// first column, and which rows are selected. Front-ends draw from it; scripts read it. How
// a refill reaches it, and why it is cheap, is in docs/refill.md.

#include "core/common/ContainerData.h"
#include "core/dialogs/ListRows.h"

#include <r13_abi.h>

#include <QString>

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace r13 {

class ListViewModel {
public:
    using Row = ListRow;
    using Rows = ListRows;

    bool attached = false;
    bool multipleSelection = false;
    std::vector<int32_t> columns; // column ids in layout order; the first is shown

    // The rows in row order, read in place; the rows a refill cut are not among them.
    ListRowsPrefix rows() const { return {*rows_, rowsKept()}; }
    int rowCount() const { return static_cast<int>(rowsKept()); }
    std::vector<int32_t> ids() const;
    // The row of the row with that id, among the rows kept: one lookup, not a walk.
    std::optional<size_t> rowOf(int32_t id) const
    {
        const size_t* position = positionOf(id);
        return position ? std::optional<size_t>(*position - 1) : std::nullopt;
    }
    // The rows for a view to show while they change: they stay as they are for it, and
    // cost no copy until the next change. Read after endRefill, which makes them the rows
    // kept.
    std::shared_ptr<const Rows> shownRows() const { return rows_; }

    // A refill: the list emptied and filled again, as a plug-in sends it. Rows removed from
    // the end are only counted as cut, and a row set at the next position with the id and
    // text of the row cut there is that row again: a refill that shows the same rows copies
    // no row and no text, and a view that showed them keeps sharing them. endRefill drops
    // the rows cut and not set again; a front-end calls it before it reads shownRows, and
    // any change that cannot put cut rows back calls it first.
    //
    // Applies `count` changes of the module's array in order, each as setItem or removeItem
    // would, and answers how many were applied from the first: all, or fewer when memory
    // ran out or a change is of a kind this host does not know (the rest did not happen).
    size_t apply(const R13RowChange* changes, size_t count);
    void endRefill();

    // Adds the row at the end, or replaces the text of the row with that id. Without
    // memory it throws and leaves the rows as they were.
    void setItem(int32_t id, QStringView text);
    void setItem(int32_t id, const QString& text) { setItem(id, QStringView(text)); }
    // A row as a plug-in sets it with its data: the text under the first column's id,
    // empty when the data has none.
    void setItemData(int32_t id, const ContainerData& data);
    // The row at `line` as a plug-in reads it back: its id, and its text under the first
    // column's id; false past the rows.
    bool itemLine(int32_t line, int32_t* id, ContainerData* data) const;
    // The columns of a layout a plug-in gives: the first `count` ids of `layout`, in id
    // order.
    void setColumns(const ContainerData& layout, int32_t count);

    // Room for `more` rows with `units` text units added after the ones kept, so that a
    // refill grows the rows once. While rows cut may still come back it only remembers the
    // numbers.
    void reserveMore(size_t more, size_t units = 0);
    // Removes the row with that id (and its selection); false when there is none.
    bool removeItem(int32_t id);

    // Selection, by item id: in ascending order, each id once.
    const std::vector<int32_t>& selectedIds() const { return selected_; }
    bool isSelected(int32_t id) const
    {
        return std::binary_search(selected_.begin(), selected_.end(), id);
    }
    void setSelectedIds(const std::set<int32_t>& ids) { selected_.assign(ids.begin(), ids.end()); }
    // The selected ids in row order.
    std::vector<int32_t> selectionInRowOrder() const;

    // Bumped at DataChanged, so a front-end knows when to show the rows anew.
    uint64_t generation() const { return generation_; }
    void markChanged() { ++generation_; }

private:
    size_t rowsKept() const { return rows_->size() - cut_; }
    // Room for the rows the changes from `changes` on set, and their texts, at once.
    void reserveForSets(const R13RowChange* changes, size_t count);
    // A run of changes of one kind from `run` on, at most `most`: how many were applied
    // (at least one).
    size_t applySets(const R13RowChange* run, size_t most);
    size_t applyRemovals(const R13RowChange* run, size_t most);
    // New rows at the end, from nextRow(0, &id, &text) on while each has an id with no
    // row and fits the room reserved, at most `most`: how many were appended (none when
    // the first does not qualify).
    template <class NextRow>
    size_t appendNewRun(size_t most, NextRow nextRow);

    // The two steps of a refill over a run of changes, the one-row case first. cutLastRun
    // cuts the rows that nextId(0, &id), nextId(1, &id), ... name while each names the
    // last row, putBackRun puts back the rows that nextRow(i, &id, &text) name while each
    // is the row cut from the position after the kept rows. A step that answers false
    // ends the run; nextRow may be asked for the same row more than once. Each answers how
    // many rows it did, with the run's state in registers, not rereading the rows and the
    // count of cut rows from memory for every row.
    bool cutLast(int32_t id)
    {
        return cutLastRun(1, [id](size_t, int32_t* next) {
                   *next = id;
                   return true;
               }) == 1;
    }
    bool putBack(int32_t id, QStringView text)
    {
        return putBackRun(1, [id, text](size_t, int32_t* next, QStringView* nextText) {
                   *next = id;
                   *nextText = text;
                   return true;
               }) == 1;
    }
    template <class NextId>
    size_t cutLastRun(size_t most, NextId nextId)
    {
        const size_t kept = rowsKept();
        const int32_t* const ids = rows_->ids();
        size_t cut = 0;
        int32_t id = 0;
        while (cut < most && cut < kept && nextId(cut, &id) && ids[kept - 1 - cut] == id)
            ++cut;
        unselectRows(kept - cut, kept);
        cut_ += cut;
        return cut;
    }
    template <class NextRow>
    size_t putBackRun(size_t most, NextRow nextRow)
    {
        const size_t first = rowsKept();
        const size_t put = rows_->sameRun(first, std::min(most, cut_), nextRow);
        cut_ -= put;
        if (reserveLater_ > 0 || reserveUnitsLater_ > 0) {
            // The rows put back need no room of their own.
            const size_t units = rows_->unitsOf(first, put);
            reserveLater_ -= std::min(reserveLater_, put);
            reserveUnitsLater_ -= std::min(reserveUnitsLater_, units);
        }
        return put;
    }

    // Makes the room that reserveMore was asked for while cut rows might still be put back,
    // once a change has made them go.
    void reserveAskedRoom()
    {
        if (reserveLater_ == 0 && reserveUnitsLater_ == 0)
            return;
        const size_t more = std::exchange(reserveLater_, 0);
        const size_t units = std::exchange(reserveUnitsLater_, 0);
        reserveMore(more, units);
    }

    // The row position of an id among the kept rows (position + 1), or null.
    const size_t* positionOf(int32_t id) const;
    void setPosition(int32_t id, size_t position);
    void erasePosition(int32_t id);
    // Takes the rows from `first` to before `end`, still among the kept rows, out of the
    // selection, in time linear in the run and the selection whatever their sizes: one
    // pass over the run and one over the selected ids in its range of ids, never a search
    // and an erase per row.
    void unselectRows(size_t first, size_t end);

    // Rows the view may share (rows_.use_count() > 1) are copied before they change, but
    // the last rows removed from them are only counted (cut_): emptying a list that a view
    // shows, from its last row, copies nothing and touches none of the texts.
    Rows& ownRows();
    // Makes the first `kept` rows, with room for the rows and units to come, the rows of
    // their own that a change needs while a view shares the rows shown. The copy goes into
    // the blocks of the rows shown before these (spare_) once no view shows them any more:
    // a list copied at every move would otherwise take fresh memory every time, and blocks
    // past the allocator's threshold for mapping come fresh from the system, every page
    // faulted in again. What it keeps is one earlier copy, which stood beside the rows at
    // the refill that made them in any case.
    void copyRows(size_t kept);

    std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
    // The rows shown before rows_, kept for their storage (copyRows).
    std::shared_ptr<Rows> spare_;
    size_t cut_ = 0;
    // Rows and units asked for by reserveMore while cut rows might still be put back.
    size_t reserveLater_ = 0;
    size_t reserveUnitsLater_ = 0;
    // Row position by item id: filling a view is one lookup per row, not a search. Ids are
    // nearly always an array's indices, 0 to n - 1, so those below kDenseIds index a plain
    // vector (position + 1; 0 for none) and cost no allocation per row; others go to a map.
    static constexpr int32_t kDenseIds = 1 << 20;
    // A cut row keeps its position until it is dropped, so that putting it back costs no
    // write here; a position past the kept rows is none.
    std::vector<size_t> densePositions_;
    std::unordered_map<int32_t, size_t> sparsePositions_;
    std::vector<int32_t> selected_;
    uint64_t generation_ = 0;
};

} // namespace r13
