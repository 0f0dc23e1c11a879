/*
 * Measures the frame from the window's own events, as the gap between its outer and inner
 * rectangles; events in any other window state leave the last margins standing.
 */
#include "desktop/NormalFrame.h"

#include <QEvent>
#include <QWidget>

namespace r13 {

NormalFrame::NormalFrame(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

bool NormalFrame::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == window_ &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) &&
        window_->isVisible() && window_->windowState() == Qt::WindowNoState) {
        // With an outer left of 10 and an inner left of 12, the left margin is 2.
        const QRect outer = window_->frameGeometry(), inner = window_->geometry();
        // Before the manager has framed it, the two are one: no frame is known yet.
        if (outer != inner)
            margins_ = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    // The event is only observed: the base returns false, so the window still receives it.
    return QObject::eventFilter(watched, event);
}

} // namespace r13
