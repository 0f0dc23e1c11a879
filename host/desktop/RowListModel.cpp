#include "desktop/RowListModel.h"

namespace r13 {

RowListModel::RowListModel(QObject* parent) : QAbstractListModel(parent)
{
}

void RowListModel::replaceRows(std::shared_ptr<const ListViewModel::Rows> rows)
{
    if (!rows)
        rows = std::make_shared<const ListViewModel::Rows>();
    beginResetModel();
    rows_.swap(rows);
    endResetModel();
    // The rows shown before go here, after the reset, when nothing refers to them.
}

int32_t RowListModel::idAt(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_->size()) ? rows_->id(static_cast<size_t>(row))
                                                             : -1;
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    // A list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_->size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const size_t row = static_cast<size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A string of its own: the view may keep it after these rows are gone.
        return rows_->text(row).toString();
    case IdRole:
        return rows_->id(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "itemId");
    return names;
}

} // namespace r13
