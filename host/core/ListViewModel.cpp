#include "core/ListViewModel.h"

namespace r13 {

int ListViewModel::indexOf(int32_t id) const
{
    // Plug-ins empty a view from its last row to its first, so search from the end.
    for (int i = rowCount() - 1; i >= 0; --i) {
        if (rows_[static_cast<size_t>(i)].id == id)
            return i;
    }
    return -1;
}

void ListViewModel::setItem(int32_t id, const QString& text)
{
    const int index = indexOf(id);
    if (index >= 0)
        rows_[static_cast<size_t>(index)].text = text;
    else
        rows_.push_back(Row{id, text});
}

bool ListViewModel::removeItem(int32_t id)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    rows_.erase(rows_.begin() + index);
    selected_.erase(id);
    return true;
}

void ListViewModel::clear()
{
    rows_.clear();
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
