/*
 * Takes the row height from the base delegate and puts one pixel for the width.
 */
#include "desktop/ElidingRowDelegate.h"

namespace r13 {

QSize ElidingRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    return QSize(1, QStyledItemDelegate::sizeHint(option, index).height());
}

} // namespace r13
