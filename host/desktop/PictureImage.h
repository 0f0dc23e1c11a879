#pragma once
// A core Picture seen as a QImage, without copying its pixels: the image is valid only while
// the picture lives and is not changed. Copy it (QPixmap::fromImage, QImage::copy) to keep it.

#include "core/common/Picture.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace r13 {

inline QImage imageOf(const Picture& picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return {};
    return QImage(reinterpret_cast<const uchar*>(picture.argb.data()), picture.width,
                  picture.height, picture.width * 4, QImage::Format_ARGB32);
}

// The picture as an icon, its pixels copied; a null icon for an empty picture.
inline QIcon iconOf(const Picture& picture)
{
    const QImage image = imageOf(picture);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace r13
