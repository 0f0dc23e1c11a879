#include "desktop/DialogPlacement.h"

#include <QStringList>

#include <algorithm>

namespace r13 {

namespace {

const QString kGroup = QStringLiteral("dialogs");

// A rectangle as QSettings writes one in an INI file: "@Rect(left top width height)".
QString rectText(const QRect& rect)
{
    return QStringLiteral("@Rect(%1 %2 %3 %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

std::optional<QRect> rectOf(const QString& text)
{
    if (!text.startsWith(QLatin1String("@Rect(")) || !text.endsWith(QLatin1Char(')')))
        return std::nullopt;
    const QStringList numbers = text.mid(6, text.size() - 7).split(QLatin1Char(' '));
    if (numbers.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = numbers[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace

DialogPlacement::DialogPlacement(NativePath settingsFile, PreferencesFile::Note note)
    : file_(settingsFile.empty()
                ? PreferencesFile()
                : PreferencesFile(std::move(settingsFile),
                                  QStringLiteral("remembered places of dialogs"), std::move(note)))
{
}

std::optional<QRect> DialogPlacement::remembered(int32_t pluginId) const
{
    const std::optional<QString> text = file_.value(kGroup, QString::number(pluginId));
    const std::optional<QRect> placement = text ? rectOf(*text) : std::nullopt;
    // A value edited by hand into something that is not a size is no placement.
    if (!placement || placement->width() <= 0 || placement->height() <= 0)
        return std::nullopt;
    return placement;
}

void DialogPlacement::remember(int32_t pluginId, const QRect& placement)
{
    if (file_.path().empty() || placement.width() <= 0 || placement.height() <= 0)
        return;
    file_.setValue(kGroup, QString::number(pluginId), rectText(placement));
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
