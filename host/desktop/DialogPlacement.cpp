/*
 * Turns window places into settings text and back, and works out where a window can go on a
 * screen. Reading passes through one parser and one size check, so a malformed or empty rectangle
 * counts as nothing remembered. Writing stores a rectangle together with its maximised flag, for
 * dialogs under their plug-in ID and for the host's window under fixed keys. The two static
 * functions touch no file: one measures a window in the form that is stored, the other fits such a
 * placement into an available area.
 */
#include "desktop/DialogPlacement.h"

#include <QStringList>
#include <QWidget>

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

// The inverse of rectText. It checks the form only, so a zero or negative size passes here and is
// turned away by placementIn.
std::optional<QRect> rectOf(const QString& text)
{
    if (!text.startsWith(QLatin1String("@Rect(")) || !text.endsWith(QLatin1Char(')')))
        return std::nullopt;
    // Six characters of prefix and one closing bracket come off: "@Rect(10 20 300 200)" has 20
    // characters, and the 13 from index 6 are "10 20 300 200". A doubled space yields an empty
    // fifth part, which fails the count below.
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

// A group with plug-in IDs as its keys, unlike kHostMaximizedKey, which has the same text but is a
// key within the host's group.
const QString kMaximizedGroup = QStringLiteral("maximized");
const QString kHostGroup = QStringLiteral("host");
const QString kHostWindowKey = QStringLiteral("window");
const QString kHostMaximizedKey = QStringLiteral("maximized");
const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

// A value edited by hand into something that is not a size is no placement.
std::optional<QRect> placementIn(const PreferencesFile& file, const QString& group,
                                 const QString& key)
{
    const std::optional<QString> text = file.value(group, key);
    const std::optional<QRect> placement = text ? rectOf(*text) : std::nullopt;
    if (!placement || placement->width() <= 0 || placement->height() <= 0)
        return std::nullopt;
    return placement;
}

// Only "true" is a flag that is set: a file of an older host, or one edited by hand, opens
// every window in its normal state.
bool flagIn(const PreferencesFile& file, const QString& group, const QString& key)
{
    return file.value(group, key) == kTrue;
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
    return placementIn(file_, kGroup, QString::number(pluginId));
}

bool DialogPlacement::rememberedMaximized(int32_t pluginId) const
{
    return flagIn(file_, kMaximizedGroup, QString::number(pluginId));
}

void DialogPlacement::remember(int32_t pluginId, const QRect& placement, bool maximized)
{
    // An empty size would be refused when read back, so the earlier entry is kept instead of being
    // overwritten.
    if (file_.path().empty() || placement.width() <= 0 || placement.height() <= 0)
        return;
    const QString key = QString::number(pluginId);
    file_.setValues(
        {{kGroup, key, rectText(placement)}, {kMaximizedGroup, key, maximized ? kTrue : kFalse}});
}

std::optional<QRect> DialogPlacement::rememberedHostWindow() const
{
    return placementIn(file_, kHostGroup, kHostWindowKey);
}

bool DialogPlacement::rememberedHostMaximized() const
{
    return flagIn(file_, kHostGroup, kHostMaximizedKey);
}

void DialogPlacement::rememberHostWindow(const QRect& placement, bool maximized)
{
    if (file_.path().empty() || placement.width() <= 0 || placement.height() <= 0)
        return;
    file_.setValues({{kHostGroup, kHostWindowKey, rectText(placement)},
                     {kHostGroup, kHostMaximizedKey, maximized ? kTrue : kFalse}});
}

QRect DialogPlacement::of(const QWidget& window, const std::optional<QMargins>& normalFrame)
{
    // pos() counts the frame and size() does not, which is just the mixed form a placement has.
    if (!window.isMaximized() && !window.isFullScreen())
        return QRect(window.pos(), window.size());
    const QRect normal = window.normalGeometry();
    // normalGeometry() leaves the frame out, so its left and top widths are taken off: a normal
    // area at (100, 130) with a frame 4 wide and 30 high gives (96, 100). Without known margins,
    // the frame of the present state stands in.
    const QPoint corner = normalFrame
                              ? QPoint(normalFrame->left(), normalFrame->top())
                              : window.geometry().topLeft() - window.frameGeometry().topLeft();
    return QRect(normal.topLeft() - corner, normal.size());
}

QRect DialogPlacement::fitted(const QRect& placement, const QMargins& frame, const QRect& available)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // The inner max keeps the upper bound at 1 or more, since std::clamp is undefined when its
    // bounds cross.
    const QSize size(
        std::clamp(placement.width(), 1, std::max(1, available.width() - frameWidth)),
        std::clamp(placement.height(), 1, std::max(1, available.height() - frameHeight)));
    // The frame's corner, so that the frame's far edges stay on the screen too.
    const int lastX = available.left() + available.width() - size.width() - frameWidth;
    const int lastY = available.top() + available.height() - size.height() - frameHeight;
    // On an area 1920 wide from 0, a window 400 wide with 8 of frame has lastX 1512, so x 1800
    // becomes 1512. If the frame alone outgrows the area, lastX falls below the left edge and the
    // left edge wins.
    const int x = std::clamp(placement.x(), available.left(), std::max(available.left(), lastX));
    const int y = std::clamp(placement.y(), available.top(), std::max(available.top(), lastY));
    return QRect(QPoint(x, y), size);
}

} // namespace r13
