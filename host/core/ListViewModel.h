#pragma once
// The rows of one list-view gadget as the plug-in set them: item ids, the text of the
// first column, and which rows are selected. Front-ends draw from it; scripts read it.

#include "core/ListRows.h"

#include <QString>

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace r13 {

class ListViewModel {
public:
    using Row = ListRow;
    using Rows = ListRows;

    bool attached = false;
    bool multipleSelection = false;
    std::vector<int32_t> columns; // column ids in layout order; the first is shown

    const Rows& rows() const;
    int rowCount() const { return static_cast<int>(rows_->size() - cut_); }
    // The item ids of the rows in row order. Reading them leaves cut rows in place, so that
    // a refill after it may still put them back.
    std::vector<int32_t> ids() const;
    // The rows as they are now, for a view to show while they change: they stay as they
    // are, and cost no copy until the next change.
    std::shared_ptr<const Rows> shownRows() const;

    // Adds the row at the end, or replaces the text of the row with that id. Without
    // memory it throws and leaves the rows as they were. A new row that is the row last
    // removed from its position, same id and same text, while that row is only counted as
    // cut (below), is put back as it was: a refill that shows the same rows copies nothing,
    // and a view that showed them keeps sharing them.
    void setItem(int32_t id, QStringView text);
    void setItem(int32_t id, const QString& text) { setItem(id, QStringView(text)); }
    // Room for `more` rows with `units` text units added after the ones kept, so that a
    // refill grows the rows once. While removed rows may still come back it only
    // remembers the numbers.
    void reserveMore(size_t more, size_t units = 0);
    // Removes the row with that id (and its selection); false when there is none.
    bool removeItem(int32_t id);

    // The two steps of a refill, for one row: the runs below of one. cutLast removes the
    // last row when it has that id (false, and nothing changes, when it has not); putBack
    // puts back the row cut from the position after the kept rows when it has that id and
    // text (false otherwise). setItem and removeItem try them first.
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
    // The same steps over a run of changes, as a refill hands them over: cutLastRun cuts
    // the rows that nextId(0, &id), nextId(1, &id), ... name while each names the last row,
    // putBackRun puts back the rows that nextRow(i, &id, &text) name while each is the row
    // cut from the position after the kept rows. A step that answers false ends the run;
    // nextRow may be asked for the same row more than once. Each answers how many rows it
    // did, with the run's state in registers, not rereading the rows and the count of cut
    // rows from memory for every row.
    template <class NextId>
    size_t cutLastRun(size_t most, NextId nextId)
    {
        const size_t kept = rows_->size() - cut_;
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
        const size_t first = rows_->size() - cut_;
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
    void clear();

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
    // The row position of an id among the kept rows, or none.
    size_t* positionOf(int32_t id) const;
    void setPosition(int32_t id, size_t position);
    void erasePosition(int32_t id) const;
    // Takes the rows from `first` to before `end`, still among the kept rows, out of the
    // selection: a refill that empties a list of many selected rows costs one pass over
    // the selection, not a search and an erase per row.
    void unselectRows(size_t first, size_t end);

    // Rows the view may share (rows_.use_count() > 1) are copied before they change, but
    // the last rows removed from them are only counted (cut_): emptying a list that a view
    // shows, from its last row, copies nothing and touches none of the texts.
    Rows& ownRows();
    // Drops the cut rows, and their positions.
    void applyCut() const;

    mutable std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
    mutable size_t cut_ = 0;
    // Rows and units asked for by reserveMore while cut rows might still be put back.
    size_t reserveLater_ = 0;
    size_t reserveUnitsLater_ = 0;
    // Row position by item id: filling a view is one lookup per row, not a search. Ids are
    // nearly always an array's indices, 0 to n - 1, so those below kDenseIds index a plain
    // vector (position + 1; 0 for none) and cost no allocation per row; others go to a map.
    static constexpr int32_t kDenseIds = 1 << 20;
    // A cut row keeps its position until it is dropped, so that putting it back costs no
    // write here; a position at or past the kept rows is none.
    mutable std::vector<size_t> densePositions_;
    mutable std::unordered_map<int32_t, size_t> sparsePositions_;
    std::vector<int32_t> selected_;
    uint64_t generation_ = 0;
};

} // namespace r13
