#include "desktop/ElidingRowDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QStyle>

namespace r13 {

namespace {

// Whether the keys go to the view now: it is the focus widget of the active window, and no
// menu is open (an open menu takes the keys, though the view keeps the focus meanwhile).
bool takesTheKeys(const QWidget* view)
{
    return view && view->hasFocus() && view->isActiveWindow() && !QApplication::activePopupWidget();
}

} // namespace

QSize ElidingRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    return QSize(1, QStyledItemDelegate::sizeHint(option, index).height());
}

void ElidingRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    const QStyle* style = shown.widget ? shown.widget->style() : QApplication::style();
    // The current row's focus frame, drawn by the style only on a selected row, where the
    // selection shows anyway. On a row that is current but not selected the style's frame
    // is a tinted band that reads as a selection (a button then did nothing with it): such
    // a row gets a thin dotted outline and no fill. Neither while the keys go elsewhere.
    const bool focusFrame = (shown.state & QStyle::State_HasFocus) && takesTheKeys(shown.widget);
    const bool outlineOnly = focusFrame && !(shown.state & QStyle::State_Selected);
    if (!focusFrame || outlineOnly)
        shown.state &= ~QStyle::State_HasFocus;
    const bool narrower = cutWidth_ > 0 && shown.rect.width() > cutWidth_;
    if (narrower || cut_) {
        // The text cut where the narrower row would cut it; the row itself (its selection,
        // its focus frame) keeps its whole width.
        QStyleOptionViewItem measured = shown;
        if (narrower)
            measured.rect.setWidth(cutWidth_);
        const QRect text =
            style->subElementRect(QStyle::SE_ItemViewItemText, &measured, shown.widget);
        // The style keeps a margin inside the text's rectangle, as it does when it cuts.
        const int margin =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, shown.widget) + 1;
        const int width = text.width() - 2 * margin;
        shown.text = cut_ ? cut_(shown.text, shown.fontMetrics, width)
                          : shown.fontMetrics.elidedText(shown.text, shown.textElideMode, width);
    }
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, shown.widget);
    if (outlineOnly) {
        painter->save();
        QPen pen(shown.palette.color(QPalette::Active, QPalette::Text), 1, Qt::DotLine);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(shown.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

} // namespace r13
