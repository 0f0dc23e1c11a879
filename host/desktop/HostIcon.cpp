/*
 * Paints the icon from shapes and text at six fixed sizes and collects the pixmaps in one QIcon,
 * which picks among them by the size asked for.
 */
#include "desktop/HostIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace r13 {

namespace {

QPixmap drawn(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined; this keeps the corners outside the rounded tile clear.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    const qreal corner = size / 6.0;
    tile.addRoundedRect(QRectF(0, 0, size, size), corner, corner);
    painter.fillPath(tile, QColor(0x2b, 0x3a, 0x55));
    // A band at the foot: the console the host's window is.
    painter.fillRect(QRectF(size * 0.15, size * 0.72, size * 0.7, size * 0.08),
                     QColor(0x8f, 0xd1, 0x9e));
    QFont font;
    font.setBold(true);
    // Whole-number division: 16 gives 32 / 5 = 6, just the least allowed, and 128 gives 51.
    font.setPixelSize(std::max(6, size * 2 / 5));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size * 0.72), Qt::AlignCenter, QStringLiteral("r13"));
    return pixmap;
}

} // namespace

QIcon HostIcon::icon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(drawn(size));
    return icon;
}

} // namespace r13
