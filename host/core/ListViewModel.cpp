#include "core/ListViewModel.h"

#include <algorithm>

namespace r13 {

size_t* ListViewModel::positionOf(int32_t id)
{
    if (id >= 0 && id < kDenseIds) {
        const size_t index = static_cast<size_t>(id);
        return index < densePositions_.size() && densePositions_[index] != 0 ? &densePositions_[index] : nullptr;
    }
    const auto it = sparsePositions_.find(id);
    return it == sparsePositions_.end() ? nullptr : &it->second;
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

void ListViewModel::setItem(int32_t id, QString text)
{
    if (const size_t* position = positionOf(id)) {
        rows_[*position - 1].text = std::move(text);
        return;
    }
    // A batch of changes stops at the first that fails for want of memory, so each one
    // either happens whole or not at all: the row goes only with its position.
    rows_.push_back(Row{id, std::move(text)});
    try {
        setPosition(id, rows_.size() - 1);
    } catch (...) {
        rows_.pop_back();
        throw;
    }
}

bool ListViewModel::removeItem(int32_t id)
{
    const size_t* found = positionOf(id);
    if (!found)
        return false;
    const size_t position = *found - 1;
    erasePosition(id);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position));
    // Only the rows after it move; views are emptied from the last row, where none do.
    for (size_t i = position; i < rows_.size(); ++i)
        setPosition(rows_[i].id, i);
    if (!selected_.empty())
        selected_.erase(id);
    return true;
}

void ListViewModel::clear()
{
    rows_.clear();
    densePositions_.clear();
    sparsePositions_.clear();
    selected_.clear();
}

std::vector<int32_t> ListViewModel::selectionInRowOrder() const
{
    std::vector<int32_t> ids;
    for (const Row& row : rows_) {
        if (selected_.count(row.id) != 0)
            ids.push_back(row.id);
    }
    return ids;
}

} // namespace r13
