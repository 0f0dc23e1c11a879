#include "desktop/UserAreaWidget.h"

#include "core/host/Host.h"
#include "desktop/PictureImage.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace r13 {

UserAreaWidget::UserAreaWidget(Host& host, DialogModel& dialog, int32_t gadget, QWidget* parent)
    : QWidget(parent), host_(host), dialog_(&dialog), gadget_(gadget)
{
    // The plug-in paints the whole area itself; Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool UserAreaWidget::drawBitmap(const Picture& picture, const QRect& destination,
                                const QRect& source)
{
    // The bitmap, and so its pixels, outlives this call.
    const QImage image = imageOf(picture);
    if (!painter_ || image.isNull())
        return false;
    // On a screen of twice the pixels (or more), the picture's twin at twice its size is
    // drawn in its place, from the same part of it: sharp where the picture would be
    // stretched.
    if (picture.twice && devicePixelRatioF() > 1.0) {
        const QImage twice = imageOf(*picture.twice);
        if (!twice.isNull()) {
            const QRectF finer(source.x() * 2.0, source.y() * 2.0, source.width() * 2.0,
                               source.height() * 2.0);
            painter_->drawImage(QRectF(destination), twice, finer);
            return true;
        }
    }
    painter_->drawImage(destination, image, source);
    return true;
}

void UserAreaWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!dialog_) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_ = &painter;
    // The region asked for, in the callback's inclusive corners.
    const QRect region = event->rect();
    host_.dialogs().drawUserArea(*dialog_, gadget_, region == rect() ? QRect() : region);
    painter_ = nullptr;
}

void UserAreaWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (dialog_)
        host_.dialogs().resizeUserArea(*dialog_, gadget_, event->size().width(),
                                       event->size().height());
    update();
}

} // namespace r13
