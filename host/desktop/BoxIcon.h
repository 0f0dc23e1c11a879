#pragma once
// The icons of the host's boxes, drawn at the pixel ratio of the screen the box is on. The
// platform's style (Fusion, without an icon theme) has them as 32-pixel bitmaps only, which a
// screen of twice the pixels shows stretched and blurred; these are drawn from shapes, in the
// style's own highlight colour, sharp at any ratio.

#include <QPalette>
#include <QPixmap>

namespace r13 {

class BoxIcon {
public:
    enum class Kind { Question, Information };

    // An icon of `size` logical pixels at `pixelRatio` device pixels to one.
    static QPixmap pixmap(Kind kind, int size, qreal pixelRatio, const QPalette& palette);
};

} // namespace r13
