#pragma once
// A user-area gadget on the desktop: every paint and every resize goes to the plug-in's
// draw callback, and the bitmaps it draws during that callback land on this widget.

#include "core/common/Picture.h"

#include <QWidget>

#include <cstdint>

class QPainter;

namespace r13 {

class Host;
class DialogModel;

class UserAreaWidget : public QWidget {
    Q_OBJECT
public:
    UserAreaWidget(Host& host, DialogModel& dialog, int32_t gadget, QWidget* parent = nullptr);

    int32_t gadget() const { return gadget_; }
    // The dialog is going away: from now on the widget calls nothing.
    void detach() { dialog_ = nullptr; }

    // Paints the source rectangle of the picture into the destination rectangle, scaled;
    // only while this widget's draw callback runs (false otherwise).
    bool drawBitmap(const Picture& picture, const QRect& destination, const QRect& source);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Host& host_;
    DialogModel* dialog_;
    const int32_t gadget_;
    QPainter* painter_ = nullptr; // set while a paint event runs the draw callback
};

} // namespace r13
