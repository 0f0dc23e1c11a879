/*
 * Keeps one rectangle per plug-in ID in an INI file, and fits a rectangle into a screen area.
 * Reading and writing refuse the same sizes, and each opens the file anew, so the object holds
 * only the file's name.
 */
#include "desktop/DialogPlacement.h"

#include <QSettings>

#include <algorithm>

namespace r13 {

namespace {

QString keyOf(int32_t pluginId)
{
    return QStringLiteral("dialogs/%1").arg(pluginId);
}

} // namespace

DialogPlacement::DialogPlacement(QString settingsFile) : settingsFile_(std::move(settingsFile))
{
}

std::optional<QRect> DialogPlacement::remembered(int32_t pluginId) const
{
    if (settingsFile_.isEmpty())
        return std::nullopt;
    const QSettings settings(settingsFile_, QSettings::IniFormat);
    // A key that is missing gives a null rectangle, whose size of 0 by 0 fails the test below.
    const QRect placement = settings.value(keyOf(pluginId)).toRect();
    // A value edited by hand into something that is not a size is no placement.
    if (placement.width() <= 0 || placement.height() <= 0)
        return std::nullopt;
    return placement;
}

void DialogPlacement::remember(int32_t pluginId, const QRect& placement)
{
    if (settingsFile_.isEmpty() || placement.width() <= 0 || placement.height() <= 0)
        return;
    QSettings settings(settingsFile_, QSettings::IniFormat);
    settings.setValue(keyOf(pluginId), placement);
}

QRect DialogPlacement::fitted(const QRect& placement, const QMargins& frame, const QRect& available)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize size(
        std::clamp(placement.width(), 1, std::max(1, available.width() - frameWidth)),
        std::clamp(placement.height(), 1, std::max(1, available.height() - frameHeight)));
    // The frame's corner, so that the frame's far edges stay on the screen too.
    const int lastX = available.left() + available.width() - size.width() - frameWidth;
    const int lastY = available.top() + available.height() - size.height() - frameHeight;
    // With an area 1000 wide from 0, a frame of 10 in all and a window 300 wide, lastX is 690: an
    // x of 900 becomes 690, and -20 becomes 0. The max keeps the bounds in order when the frame
    // alone is wider than the area.
    const int x = std::clamp(placement.x(), available.left(), std::max(available.left(), lastX));
    const int y = std::clamp(placement.y(), available.top(), std::max(available.top(), lastY));
    return QRect(QPoint(x, y), size);
}

} // namespace r13
