#pragma once
// The host's console as a Qt model: one row per line, read from the console's own list, so
// the panel keeps no copy and lays out only the lines it shows. Lines printed while the
// GUI thread is busy (the load report of a large tree, a module printing in a loop) reach
// the view together, as one insertion, at the next turn of the event loop.

#include <QAbstractListModel>

namespace r13 {

class Console;

class ConsoleModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ConsoleModel(Console& console, QObject* parent = nullptr);
    ~ConsoleModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // Lines were added at the end.
    void linesAdded();

private:
    void showNewLines();

    Console& console_;
    int listener_ = 0;
    int shown_ = 0; // the console's lines that the model has announced
    bool pending_ = false;
};

} // namespace r13
