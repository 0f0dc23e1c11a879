#pragma once
// Draws a list view's rows at the view's own width: a name wider than the list is cut by the
// view's elide mode rather than laid out at its full width, which would clip it at the right
// edge and scroll the list sideways. Lists that stand side by side may be one pixel apart in
// width (a layout gives an odd pixel to one of them); they cut at a common width, so that one
// name reads the same in both. The current row's focus frame shows only while the keys go to
// the view, and on a row that is not selected it is a dotted outline that does not read as a
// selection.

#include <QStyledItemDelegate>

namespace r13 {

class ElidingRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row's height; no width of its own, so the view gives each row its width.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Rows are cut as if the view's rows were this wide where they are wider; 0: the view's
    // own width.
    void setCutWidth(int width) { cutWidth_ = width; }
    int cutWidth() const { return cutWidth_; }

    // How a row's text too wide for it is cut, in place of the view's elide mode: the text
    // as it fits in the width, in the font's metrics.
    using Cut = QString (*)(const QString& text, const QFontMetrics& metrics, int width);
    void setCut(Cut cut) { cut_ = cut; }

private:
    int cutWidth_ = 0;
    Cut cut_ = nullptr;
};

} // namespace r13
