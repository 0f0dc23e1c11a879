#include "core/ListViewModel.h"

#include <algorithm>

namespace r13 {

size_t* ListViewModel::positionOf(int32_t id) const
{
    size_t* found = nullptr;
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
    return found && *found <= rows_->size() - cut_ ? found : nullptr;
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

void ListViewModel::erasePosition(int32_t id) const
{
    if (id >= 0 && id < kDenseIds)
        densePositions_[static_cast<size_t>(id)] = 0;
    else
        sparsePositions_.erase(id);
}

const ListViewModel::Rows& ListViewModel::rows() const
{
    applyCut();
    return *rows_;
}

std::vector<int32_t> ListViewModel::ids() const
{
    const size_t count = rows_->size() - cut_;
    std::vector<int32_t> ids(count);
    std::copy(rows_->ids(), rows_->ids() + count, ids.begin());
    return ids;
}

std::shared_ptr<const ListViewModel::Rows> ListViewModel::shownRows() const
{
    applyCut();
    return rows_;
}

void ListViewModel::applyCut() const
{
    if (cut_ == 0)
        return;
    const size_t kept = rows_->size() - cut_;
    // A view shares the rows: they stay as they are for it, and the kept ones are copied,
    // before anything changes, so that a failed copy leaves the rows as they were.
    std::shared_ptr<Rows> copied;
    if (rows_.use_count() > 1)
        copied = std::make_shared<Rows>(rows_->prefix(kept, reserveLater_, reserveUnitsLater_));
    for (size_t dropped = kept; dropped < rows_->size(); ++dropped)
        erasePosition(rows_->id(dropped));
    if (copied)
        rows_ = std::move(copied);
    else
        rows_->truncate(kept);
    cut_ = 0;
}

ListViewModel::Rows& ListViewModel::ownRows()
{
    applyCut();
    if (rows_.use_count() > 1) {
        // With the room the rows to come asked for, so that they do not copy them again.
        rows_ =
            std::make_shared<Rows>(rows_->prefix(rows_->size(), reserveLater_, reserveUnitsLater_));
    }
    return *rows_;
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
    if (reserveLater_ > 0 || reserveUnitsLater_ > 0) {
        const size_t more = reserveLater_;
        const size_t units = reserveUnitsLater_;
        reserveLater_ = 0;
        reserveUnitsLater_ = 0;
        reserveMore(more, units);
    }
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
    const int32_t* const ids = rows_->ids();
    if (end - first < selected_.size() / 16) {
        // A few rows of a large selection: each one found where it is.
        for (size_t row = first; row < end; ++row) {
            const auto selected = std::lower_bound(selected_.begin(), selected_.end(), ids[row]);
            if (selected != selected_.end() && *selected == ids[row])
                selected_.erase(selected);
        }
        return;
    }
    const auto unselected = std::remove_if(selected_.begin(), selected_.end(), [&](int32_t id) {
        const size_t* position = positionOf(id);
        return position && *position - 1 >= first && *position - 1 < end;
    });
    selected_.erase(unselected, selected_.end());
}

void ListViewModel::clear()
{
    rows_ = std::make_shared<Rows>();
    cut_ = 0;
    reserveLater_ = 0;
    reserveUnitsLater_ = 0;
    densePositions_.clear();
    sparsePositions_.clear();
    selected_.clear();
}

// Each selected id's row comes from the position lookup: a selection is often a block of
// many rows, and testing every row's id against the set searched the set once per row.
std::vector<int32_t> ListViewModel::selectionInRowOrder() const
{
    const Rows& shown = rows(); // the cut rows dropped, so that every kept row has its position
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

} // namespace r13
