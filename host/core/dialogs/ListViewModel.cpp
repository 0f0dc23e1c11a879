#include "core/dialogs/ListViewModel.h"

#include <algorithm>
#include <new>

namespace r13 {

const size_t* ListViewModel::positionOf(int32_t id) const
{
    const size_t* found = nullptr;
    if (id >= 0 && id < kDenseIds) {
        const size_t index = static_cast<size_t>(id);
        if (index < densePositions_.size() && densePositions_[index] != 0)
            found = &densePositions_[index];
    } else {
        const auto it = sparsePositions_.find(id);
        if (it != sparsePositions_.end())
            found = &it->second;
    }
    // A cut row's position stays until the row is dropped: it is none.
    return found && *found <= rowsKept() ? found : nullptr;
}

void ListViewModel::setPosition(int32_t id, size_t position)
{
    if (id >= 0 && id < kDenseIds) {
        const size_t index = static_cast<size_t>(id);
        if (index >= densePositions_.size())
            densePositions_.resize(std::max(index + 1, densePositions_.size() * 2), 0);
        densePositions_[index] = position + 1;
    } else {
        sparsePositions_[id] = position + 1;
    }
}

void ListViewModel::erasePosition(int32_t id)
{
    if (id >= 0 && id < kDenseIds)
        densePositions_[static_cast<size_t>(id)] = 0;
    else
        sparsePositions_.erase(id);
}

std::vector<int32_t> ListViewModel::ids() const
{
    return std::vector<int32_t>(rows_->ids(), rows_->ids() + rowsKept());
}

size_t ListViewModel::apply(const R13RowChange* changes, size_t count)
{
    size_t applied = 0;
    bool reserved = false;
    try {
        while (applied < count) {
            const R13RowChange* const run = changes + applied;
            const size_t rest = count - applied;
            if (run->kind == R13_ROW_SET) {
                if (!reserved) {
                    reserveForSets(run, rest);
                    reserved = true;
                }
                applied += applySets(run, rest);
            } else if (run->kind == R13_ROW_REMOVE) {
                applied += applyRemovals(run, rest);
            } else {
                break; // a kind this host does not know: the module applies the rest itself
            }
        }
    } catch (const std::bad_alloc&) {
        // The changes from `applied` on did not happen; the caller learns it from the answer.
    }
    return applied;
}

size_t ListViewModel::applySets(const R13RowChange* run, size_t most)
{
    // The shown column, or none: the layout does not change while the changes apply.
    const bool hasColumns = !columns.empty();
    const int32_t shownColumn = hasColumns ? columns.front() : 0;
    const auto shownText = [hasColumns, shownColumn](const R13RowChange& change) {
        return hasColumns && change.column == shownColumn && change.units && change.length > 0
                   ? QStringView(reinterpret_cast<const char16_t*>(change.units), change.length)
                   : QStringView();
    };
    // The i-th change of the run as a row set: its id and its shown text, or false.
    const auto rowSet = [run, &shownText](size_t i, int32_t* id, QStringView* text) {
        if (run[i].kind != R13_ROW_SET)
            return false;
        *id = run[i].id;
        *text = shownText(run[i]);
        return true;
    };
    // A refill of the rows shown puts back a run of them; setItem does any other row.
    const size_t put = putBackRun(most, rowSet);
    if (put > 0)
        return put;
    // Rows that are new, at the end: a run of them in one go, each as setItem appends it.
    const size_t appended = appendNewRun(most, rowSet);
    if (appended > 0)
        return appended;
    setItem(run->id, shownText(*run));
    return 1;
}

template <class NextRow>
size_t ListViewModel::appendNewRun(size_t most, NextRow nextRow)
{
    // As setItem begins a row it cannot put back: the rows cut go, and the room the refill
    // asked for while they might come back is made now.
    ownRows();
    reserveAskedRoom();
    Rows& rows = ownRows();
    size_t appended = 0;
    int32_t id = 0;
    QStringView text;
    // An id that has a row (one of the run's own included) is setItem's to replace, and a
    // row past the room reserved is setItem's to grow for.
    while (appended < most && nextRow(appended, &id, &text) && !positionOf(id) &&
           rows.appendInPlace(id, text)) {
        // A row goes only with its position, as in setItem.
        try {
            setPosition(id, rows.size() - 1);
        } catch (...) {
            rows.truncate(rows.size() - 1);
            if (appended > 0)
                return appended; // the next change fails on its own
            throw;
        }
        ++appended;
    }
    return appended;
}

size_t ListViewModel::applyRemovals(const R13RowChange* run, size_t most)
{
    // Emptying a list from its last row cuts a run of rows; removeItem does any other row.
    const size_t cut = cutLastRun(most, [run](size_t i, int32_t* id) {
        if (run[i].kind != R13_ROW_REMOVE)
            return false;
        *id = run[i].id;
        return true;
    });
    if (cut > 0)
        return cut;
    removeItem(run->id);
    return 1;
}

void ListViewModel::reserveForSets(const R13RowChange* changes, size_t count)
{
    size_t sets = 0;
    size_t units = 0;
    for (size_t i = 0; i < count; ++i) {
        if (changes[i].kind == R13_ROW_SET) {
            ++sets;
            units += static_cast<size_t>(std::max(changes[i].length, 0));
        }
    }
    reserveMore(sets, units);
}

void ListViewModel::endRefill()
{
    if (cut_ == 0)
        return;
    const size_t kept = rowsKept();
    // A view shares the rows: they stay as they are for it, and the kept ones are copied,
    // before anything changes, so that a failed copy leaves the rows as they were.
    if (rows_.use_count() > 1) {
        copyRows(kept);
        // The rows the view shows are the spare now, and their cut rows' positions are
        // dropped from the rows copied.
        for (size_t dropped = kept; dropped < spare_->size(); ++dropped)
            erasePosition(spare_->id(dropped));
    } else {
        for (size_t dropped = kept; dropped < rows_->size(); ++dropped)
            erasePosition(rows_->id(dropped));
        rows_->truncate(kept);
    }
    cut_ = 0;
}

ListViewModel::Rows& ListViewModel::ownRows()
{
    endRefill();
    if (rows_.use_count() > 1) {
        // With the room the rows to come asked for, so that they do not copy them again.
        copyRows(rows_->size());
    }
    return *rows_;
}

void ListViewModel::copyRows(size_t kept)
{
    std::shared_ptr<Rows> copied;
    if (spare_ && spare_.use_count() == 1) {
        try {
            spare_->assignPrefix(*rows_, kept, reserveLater_, reserveUnitsLater_);
            copied = std::move(spare_);
        } catch (const std::bad_alloc&) {
            // The spare's blocks were too small and could not grow: they go, and a copy of
            // its own may still fit.
            spare_.reset();
        }
    }
    if (!copied)
        copied = std::make_shared<Rows>(rows_->prefix(kept, reserveLater_, reserveUnitsLater_));
    spare_ = std::move(rows_);
    rows_ = std::move(copied);
}

void ListViewModel::setItem(int32_t id, QStringView text)
{
    // A row put back where it was cut is the common case of a refill, and needs no lookup.
    if (putBack(id, text))
        return;
    if (const size_t* position = positionOf(id)) {
        ownRows().replaceText(*position - 1, text);
        return;
    }
    Rows& rows = ownRows();
    reserveAskedRoom();
    // A batch of changes stops at the first that fails for want of memory, so each one
    // either happens whole or not at all: the row goes only with its position.
    rows.append(id, text);
    try {
        setPosition(id, rows.size() - 1);
    } catch (...) {
        rows.truncate(rows.size() - 1);
        throw;
    }
}

void ListViewModel::reserveMore(size_t more, size_t units)
{
    if (cut_ > 0) {
        // Reserving now would drop the cut rows, which the rows to come may put back.
        reserveLater_ = more;
        reserveUnitsLater_ = units;
        return;
    }
    ownRows().reserveMore(more, units);
}

bool ListViewModel::removeItem(int32_t id)
{
    // The last row, as a list is emptied: found without a lookup, and nothing moves.
    if (cutLast(id))
        return true;
    const size_t* found = positionOf(id);
    if (!found)
        return false;
    const size_t position = *found - 1;
    Rows& rows = ownRows();
    erasePosition(id);
    rows.erase(position);
    // Only the rows after it move.
    for (size_t i = position; i < rows.size(); ++i)
        setPosition(rows.id(i), i);
    const auto selected = std::lower_bound(selected_.begin(), selected_.end(), id);
    if (selected != selected_.end() && *selected == id)
        selected_.erase(selected);
    return true;
}

void ListViewModel::unselectRows(size_t first, size_t end)
{
    if (selected_.empty() || first >= end)
        return;
    // Only the selected ids between the run's lowest and highest id can name one of its
    // rows, and they lie together in the sorted selection: the pass walks them alone and
    // then closes the gap once. A list's ids are nearly always in row order, so a run cut
    // from the end holds the highest ids, and the gap is at the selection's end.
    const int32_t* const ids = rows_->ids();
    const auto [lowest, highest] = std::minmax_element(ids + first, ids + end);
    const auto from = std::lower_bound(selected_.begin(), selected_.end(), *lowest);
    const auto to = std::upper_bound(from, selected_.end(), *highest);
    const auto kept = std::remove_if(from, to, [&](int32_t id) {
        const size_t* position = positionOf(id);
        return position && *position - 1 >= first && *position - 1 < end;
    });
    selected_.erase(kept, to);
}

// Each selected id's row comes from the position lookup: a selection is often a block of
// many rows, and testing every row's id against the set would search the set once per row.
std::vector<int32_t> ListViewModel::selectionInRowOrder() const
{
    const ListRowsPrefix shown = rows();
    std::vector<size_t> positions;
    positions.reserve(selected_.size());
    for (const int32_t id : selected_) {
        if (const size_t* position = positionOf(id))
            positions.push_back(*position - 1);
    }
    // Ids are nearly always in row order already: then there is nothing to sort.
    if (!std::is_sorted(positions.begin(), positions.end()))
        std::sort(positions.begin(), positions.end());
    std::vector<int32_t> ids(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        ids[i] = shown.id(positions[i]);
    return ids;
}

void ListViewModel::setItemData(int32_t id, const ContainerData& data)
{
    const QString* value = columns.empty() ? nullptr : data.text(columns.front());
    setItem(id, value ? *value : QString());
}

bool ListViewModel::itemLine(int32_t line, int32_t* id, ContainerData* data) const
{
    if (line < 0 || line >= rowCount())
        return false;
    const Row row = rows()[static_cast<size_t>(line)];
    if (id)
        *id = row.id;
    if (data) {
        data->values.clear();
        if (!columns.empty())
            data->values[columns.front()] = row.text.toString();
    }
    return true;
}

void ListViewModel::setColumns(const ContainerData& layout, int32_t count)
{
    columns.clear();
    for (const auto& [id, value] : layout.values) {
        if (static_cast<int32_t>(columns.size()) == count)
            break;
        columns.push_back(id);
    }
}

} // namespace r13
