#pragma once
// The rows of one list-view gadget as a Qt model: the first column's text of each row,
// with its item id under IdRole. The model holds the rows it was last given; the dialog
// hands it the plug-in's rows when the plug-in says its data changed, so that emptying
// and refilling a whole list costs one reset, not a signal per row.

#include "core/ListViewModel.h"

#include <QAbstractListModel>

#include <vector>

namespace r13 {

class RowListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit RowListModel(QObject* parent = nullptr);

    // Shows these rows in place of the ones shown (one model reset).
    void replaceRows(const std::vector<ListViewModel::Row>& rows);

    // The item id of a row; -1 when the row does not exist.
    int32_t idAt(int row) const;
    const std::vector<ListViewModel::Row>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<ListViewModel::Row> rows_;
};

} // namespace r13
