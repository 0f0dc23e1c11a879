/*
 * Draws a disc with a bold "?" or "i" on a transparent pixmap, all measured as fractions of the
 * logical size.
 */
#include "desktop/BoxIcon.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace r13 {

QPixmap BoxIcon::pixmap(Kind kind, int size, qreal pixelRatio, const QPalette& palette)
{
    const qreal ratio = std::max<qreal>(1.0, pixelRatio);
    // Rounded up so that no part is cut off: 33 at a ratio of 1.5 gives 50 pixels, not 49.
    const int pixels = static_cast<int>(std::ceil(size * ratio));
    QPixmap icon(pixels, pixels);
    // Set before the painter opens, so the drawing below uses logical units.
    icon.setDevicePixelRatio(ratio);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A disc in the highlight colour with its mark in the highlighted text's.
    const QRectF disc(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Highlight));
    painter.drawEllipse(disc);
    QFont font;
    font.setBold(true);
    // A size of 32 gives 19; sizes under 13 are held at 8.
    font.setPixelSize(std::max(8, static_cast<int>(size * 0.62)));
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.drawText(disc, Qt::AlignCenter,
                     kind == Kind::Question ? QStringLiteral("?") : QStringLiteral("i"));
    return icon;
}

} // namespace r13
