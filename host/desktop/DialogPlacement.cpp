#include "desktop/DialogPlacement.h"

#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace r13 {

namespace {

QString keyOf(int32_t pluginId)
{
    return QStringLiteral("dialogs/%1").arg(pluginId);
}

QString maximizedKeyOf(int32_t pluginId)
{
    return QStringLiteral("maximized/%1").arg(pluginId);
}

const QString hostWindowKey = QStringLiteral("host/window");
const QString hostMaximizedKey = QStringLiteral("host/maximized");

// A value edited by hand into something that is not a size is no placement.
std::optional<QRect> placementIn(const QString& file, const QString& key)
{
    if (file.isEmpty())
        return std::nullopt;
    const QSettings settings(file, QSettings::IniFormat);
    const QRect placement = settings.value(key).toRect();
    if (placement.width() <= 0 || placement.height() <= 0)
        return std::nullopt;
    return placement;
}

bool flagIn(const QString& file, const QString& key)
{
    if (file.isEmpty())
        return false;
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(key).toBool();
}

} // namespace

DialogPlacement::DialogPlacement(QString settingsFile) : settingsFile_(std::move(settingsFile))
{
}

std::optional<QRect> DialogPlacement::remembered(int32_t pluginId) const
{
    return placementIn(settingsFile_, keyOf(pluginId));
}

bool DialogPlacement::rememberedMaximized(int32_t pluginId) const
{
    return flagIn(settingsFile_, maximizedKeyOf(pluginId));
}

void DialogPlacement::remember(int32_t pluginId, const QRect& placement, bool maximized)
{
    if (settingsFile_.isEmpty() || placement.width() <= 0 || placement.height() <= 0)
        return;
    QSettings settings(settingsFile_, QSettings::IniFormat);
    settings.setValue(keyOf(pluginId), placement);
    // Only a maximised window is noted: a file of an older host, or one edited by hand, opens
    // every dialog in its normal state.
    if (maximized)
        settings.setValue(maximizedKeyOf(pluginId), true);
    else
        settings.remove(maximizedKeyOf(pluginId));
}

std::optional<QRect> DialogPlacement::rememberedHostWindow() const
{
    return placementIn(settingsFile_, hostWindowKey);
}

bool DialogPlacement::rememberedHostMaximized() const
{
    return flagIn(settingsFile_, hostMaximizedKey);
}

void DialogPlacement::rememberHostWindow(const QRect& placement, bool maximized)
{
    if (settingsFile_.isEmpty() || placement.width() <= 0 || placement.height() <= 0)
        return;
    QSettings settings(settingsFile_, QSettings::IniFormat);
    settings.setValue(hostWindowKey, placement);
    if (maximized)
        settings.setValue(hostMaximizedKey, true);
    else
        settings.remove(hostMaximizedKey);
}

QRect DialogPlacement::of(const QWidget& window, const std::optional<QMargins>& normalFrame)
{
    if (!window.isMaximized() && !window.isFullScreen())
        return QRect(window.pos(), window.size());
    const QRect normal = window.normalGeometry();
    const QPoint corner = normalFrame
                              ? QPoint(normalFrame->left(), normalFrame->top())
                              : window.geometry().topLeft() - window.frameGeometry().topLeft();
    return QRect(normal.topLeft() - corner, normal.size());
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
    const int x = std::clamp(placement.x(), available.left(), std::max(available.left(), lastX));
    const int y = std::clamp(placement.y(), available.top(), std::max(available.top(), lastY));
    return QRect(QPoint(x, y), size);
}

} // namespace r13
