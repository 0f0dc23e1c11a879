#include "desktop/UserAreaWidget.h"

#include "core/Host.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace r13 {

UserAreaWidget::UserAreaWidget(Host& host, DialogModel& dialog, int32_t gadget, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , dialog_(&dialog)
    , gadget_(gadget)
{
    // The plug-in paints the whole area itself; Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool UserAreaWidget::drawBitmap(const Picture& picture, const QRect& destination, const QRect& source)
{
    if (!painter_ || picture.width <= 0 || picture.height <= 0)
        return false;
    // The picture's pixels are wrapped, not copied: they live while the bitmap does, and the
    // bitmap outlives this call.
    const QImage image(reinterpret_cast<const uchar*>(picture.argb.data()), picture.width,
                       picture.height, picture.width * 4, QImage::Format_ARGB32);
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
    host_.drawUserArea(*dialog_, gadget_, region == rect() ? QRect() : region);
    painter_ = nullptr;
}

void UserAreaWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (dialog_)
        host_.resizeUserArea(*dialog_, gadget_, event->size().width(), event->size().height());
    update();
}

} // namespace r13
