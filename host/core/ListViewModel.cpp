#include "core/ListViewModel.h"

namespace r13 {

void ListViewModel::setItem(int32_t id, const QString& text)
{
    const auto [it, added] = positions_.emplace(id, rows_.size());
    if (added)
        rows_.push_back(Row{id, text});
    else
        rows_[it->second].text = text;
}

bool ListViewModel::removeItem(int32_t id)
{
    const auto it = positions_.find(id);
    if (it == positions_.end())
        return false;
    const size_t position = it->second;
    positions_.erase(it);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position));
    // Only the rows after it move; views are emptied from the last row, where none do.
    for (size_t i = position; i < rows_.size(); ++i)
        positions_[rows_[i].id] = i;
    selected_.erase(id);
    return true;
}

void ListViewModel::clear()
{
    rows_.clear();
    positions_.clear();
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
