#pragma once
// The rows of one list-view gadget as a Qt model: the first column's text of each row,
// with its item id under IdRole. The model holds the rows it was last given; the dialog
// hands it the plug-in's rows when the plug-in says its data changed, so that emptying
// and refilling a whole list costs one reset, not a signal per row. The rows are shared
// with the dialog's model, which copies them only if it changes them while shown.

#include "core/dialogs/ListViewModel.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

namespace r13 {

class RowListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit RowListModel(QObject* parent = nullptr);

    // Shows these rows in place of the ones shown (one model reset).
    void replaceRows(std::shared_ptr<const ListViewModel::Rows> rows);
    void replaceRows(const ListViewModel::Rows& rows)
    {
        replaceRows(std::make_shared<const ListViewModel::Rows>(rows));
    }

    // The item id of a row; -1 when the row does not exist.
    int32_t idAt(int row) const;
    const ListViewModel::Rows& rows() const { return *rows_; }

    // A view's layout asks for the index of every row: answered here without the two
    // virtual calls (rowCount, columnCount) of QAbstractListModel's check.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override
    {
        return row >= 0 && column == 0 && !parent.isValid() &&
                       static_cast<size_t>(row) < rows_->size()
                   ? createIndex(row, 0)
                   : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::shared_ptr<const ListViewModel::Rows> rows_ =
        std::make_shared<const ListViewModel::Rows>();
};

} // namespace r13
