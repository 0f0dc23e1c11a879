#pragma once
// Draws a list view's rows at the view's own width: a name wider than the list is cut by the
// view's elide mode rather than laid out at its full width, which would clip it at the right
// edge and scroll the list sideways.

#include <QStyledItemDelegate>

namespace r13 {

class ElidingRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row's height; no width of its own, so the view gives each row its width.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace r13
