#include "desktop/ElidingRowDelegate.h"

#include <QApplication>
#include <QStyle>

namespace r13 {

QSize ElidingRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    return QSize(1, QStyledItemDelegate::sizeHint(option, index).height());
}

void ElidingRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    if (cutWidth_ <= 0 || option.rect.width() <= cutWidth_) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The text cut where the narrower row would cut it; the row itself (its selection, its
    // focus frame) keeps its whole width.
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    const QStyle* style = shown.widget ? shown.widget->style() : QApplication::style();
    QStyleOptionViewItem narrower = shown;
    narrower.rect.setWidth(cutWidth_);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &narrower, shown.widget);
    // The style keeps a margin inside the text's rectangle, as it does when it cuts.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, shown.widget) + 1;
    shown.text =
        shown.fontMetrics.elidedText(shown.text, shown.textElideMode, text.width() - 2 * margin);
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, shown.widget);
}

} // namespace r13
