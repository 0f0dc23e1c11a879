/*
 * The first line of a burst queues one zero-delay call, and showNewLines then announces everything
 * printed since the last one. Views are told of shown_ rows, not the console's current count, so
 * they meet no row before its insertion.
 */
#include "desktop/ConsoleModel.h"

#include "core/console/Console.h"

#include <QTimer>

namespace r13 {

ConsoleModel::ConsoleModel(Console& console, QObject* parent)
    : QAbstractListModel(parent), console_(console), shown_(static_cast<int>(console.lineCount()))
{
    listener_ = console_.addListener([this](const QString&) {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, this, &ConsoleModel::showNewLines);
    });
}

ConsoleModel::~ConsoleModel()
{
    console_.removeListener(listener_);
}

void ConsoleModel::showNewLines()
{
    // Cleared first, so a line printed during the insertion queues another call.
    pending_ = false;
    const int total = static_cast<int>(console_.lineCount());
    if (total <= shown_)
        return;
    // The last row is inclusive: going from 5 lines to 8 inserts rows 5 to 7.
    beginInsertRows(QModelIndex(), shown_, total - 1);
    shown_ = total;
    endInsertRows();
    emit linesAdded();
}

int ConsoleModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

QVariant ConsoleModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return console_.line(static_cast<size_t>(index.row()));
}

} // namespace r13
