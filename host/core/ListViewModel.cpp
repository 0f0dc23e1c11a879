#include "core/ListViewModel.h"

#include <algorithm>

namespace r13 {

size_t* ListViewModel::positionOf(int32_t id)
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
    for (size_t i = 0; i < count; ++i)
        ids[i] = (*rows_)[i].id;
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
    const auto kept = rows_->end() - static_cast<std::ptrdiff_t>(cut_);
    for (auto dropped = kept; dropped != rows_->end(); ++dropped)
        erasePosition(dropped->id);
    if (rows_.use_count() > 1) {
        auto shown = std::make_shared<Rows>(rows_->begin(), kept);
        previous_ = std::move(rows_);
        rows_ = std::move(shown);
    } else
        rows_->erase(kept, rows_->end());
    cut_ = 0;
}

ListViewModel::Rows& ListViewModel::ownRows()
{
    applyCut();
    if (rows_.use_count() > 1)
        rows_ = std::make_shared<Rows>(*rows_);
    return *rows_;
}

void ListViewModel::setItem(int32_t id, QString text)
{
    if (putBack(id, text))
        return;
    if (const size_t* position = positionOf(id)) {
        ownRows()[*position - 1].text = std::move(text);
        return;
    }
    Rows& rows = ownRows();
    if (reserveLater_ > 0) {
        const size_t more = reserveLater_;
        reserveLater_ = 0;
        reserveMore(more);
    }
    // A batch of changes stops at the first that fails for want of memory, so each one
    // either happens whole or not at all: the row goes only with its position.
    rows.push_back(Row{id, std::move(text)});
    try {
        setPosition(id, rows.size() - 1);
    } catch (...) {
        rows.pop_back();
        throw;
    }
}

void ListViewModel::setItem(int32_t id, QStringView text)
{
    // A row put back where it was cut is the common case of a refill, and needs no lookup.
    if (putBack(id, text))
        return;
    if (!positionOf(id)) {
        const size_t position = rows_->size() - cut_;
        if (previous_ && position < previous_->size() && cut_ == 0 &&
            (*previous_)[position].text == text) {
            setItem(id, (*previous_)[position].text);
            return;
        }
    }
    setItem(id, text.toString());
}

void ListViewModel::reserveMore(size_t more)
{
    if (cut_ > 0) {
        // Reserving now would drop the cut rows, which the rows to come may put back.
        reserveLater_ = more;
        return;
    }
    Rows& rows = ownRows();
    // Geometric, as push_back grows: a refill handed over in several calls grows the rows
    // a few times, not once per call.
    if (rows.capacity() - rows.size() < more)
        rows.reserve(std::max(rows.size() + more, 2 * rows.capacity()));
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
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position));
    // Only the rows after it move.
    for (size_t i = position; i < rows.size(); ++i)
        setPosition(rows[i].id, i);
    if (!selected_.empty())
        selected_.erase(id);
    return true;
}

void ListViewModel::clear()
{
    rows_ = std::make_shared<Rows>();
    cut_ = 0;
    reserveLater_ = 0;
    previous_.reset();
    densePositions_.clear();
    sparsePositions_.clear();
    selected_.clear();
}

std::vector<int32_t> ListViewModel::selectionInRowOrder() const
{
    std::vector<int32_t> ids;
    for (const Row& row : rows()) {
        if (selected_.count(row.id) != 0)
            ids.push_back(row.id);
    }
    return ids;
}

} // namespace r13
