#include "desktop/DesktopFrontEnd.h"

#include "core/FileOps.h"
#include "core/Host.h"
#include "desktop/DesktopOpener.h"
#include "desktop/DialogWindow.h"
#include "desktop/UserAreaWidget.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

namespace r13 {

DesktopFrontEnd::DesktopFrontEnd(FileOpener opener)
    : opener_(std::move(opener)), lateAnswers_(std::make_unique<QObject>())
{
    if (!opener_) {
        opener_ = [this](const NativePath& path, OpenFailed failedLater) {
            return DesktopOpener::open(
                QFile::decodeName(QByteArray(path.data(), static_cast<int>(path.size()))),
                lateAnswers_.get(), std::move(failedLater));
        };
    }
}

DesktopFrontEnd::~DesktopFrontEnd() = default;

void DesktopFrontEnd::attach(Host& host)
{
    host_ = &host;
    const NativePath& user = host.options().userFolder;
    placement_ = DialogPlacement(user.empty() ? NativePath() : joinPath(user, "prefs/r13host.ini"),
                                 [&host](const QString& line) { host.console().print(line); });
}

DialogWindow* DesktopFrontEnd::window(const DialogModel& dialog) const
{
    const auto it = windows_.find(&dialog);
    return it == windows_.end() ? nullptr : it->second;
}

DialogWindow* DesktopFrontEnd::topWindow() const
{
    DialogModel* top = host_ ? host_->dialogs().top() : nullptr;
    return top ? window(*top) : nullptr;
}

void DesktopFrontEnd::dialogOpened(DialogModel& dialog)
{
    if (!host_)
        return;
    auto* shown =
        new DialogWindow(*host_, dialog, hostWindow_, placement_.remembered(dialog.pluginId));
    windows_[&dialog] = shown;
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void DesktopFrontEnd::dialogRaised(DialogModel& dialog)
{
    if (DialogWindow* shown = window(dialog)) {
        shown->show();
        shown->raise();
        shown->activateWindow();
    }
}

void DesktopFrontEnd::dialogClosed(DialogModel& dialog)
{
    const auto it = windows_.find(&dialog);
    if (it == windows_.end())
        return;
    DialogWindow* shown = it->second;
    windows_.erase(it);
    // Also when the host ends or restarts with the dialog open: it opens there next time.
    if (shown->isVisible())
        placement_.remember(dialog.pluginId, shown->placement());
    shown->detach();
}

void DesktopFrontEnd::dialogChanged(DialogModel& dialog)
{
    if (DialogWindow* shown = window(dialog))
        shown->syncSoon();
}

int32_t DesktopFrontEnd::showBox(const QString& text, int32_t buttons, int32_t)
{
    // The icon says what the box is: a question to answer, or something to read. The SDK asks
    // for the exclamation mark on every OK box, the About text among them, where a warning
    // sign would read as an error.
    const bool question = buttons == R13_BUTTONS_YES_NO;
    QWidget* over = topWindow();
    if (!over)
        over = hostWindow_;
    // A transient of the dialog that asked, which is a transient of the host's window: the
    // window manager keeps the box above both.
    QMessageBox box(question ? QMessageBox::Question : QMessageBox::Information,
                    over ? over->windowTitle() : QStringLiteral("r13host"), text,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, over);
    box.setWindowModality(Qt::WindowModal);
    box.setDefaultButton(question ? QMessageBox::No : QMessageBox::Ok);
    // A click on a window the box blocks may give that window the focus (the window manager
    // does not always pass it on to the modal box): the box takes it back, so the keys the user
    // types reach the box and not a window that ignores them.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &box, [&box](QWindow* focused) {
        if (focused && focused != box.windowHandle() &&
            QGuiApplication::modalWindow() == box.windowHandle()) {
            box.raise();
            box.activateWindow();
        }
    });
    const int answer = box.exec();
    if (!question)
        return R13_ANSWER_OK;
    return answer == QMessageBox::Yes ? R13_ANSWER_YES : R13_ANSWER_NO;
}

bool DesktopFrontEnd::openFile(const NativePath& path)
{
    const bool opened =
        opener_(path, [this, path](const QString& complaint) { reportUnopened(path, complaint); });
    if (!opened)
        reportUnopened(path, {});
    return opened;
}

void DesktopFrontEnd::reportUnopened(const NativePath& path, const QString& complaint)
{
    if (!host_)
        return;
    const QString shown = pathToText(path);
    host_->console().print(
        complaint.isEmpty()
            ? QStringLiteral("r13host: the desktop could not open %1").arg(shown)
            : QStringLiteral("r13host: the desktop could not open %1: %2").arg(shown, complaint));
    const QFileInfo file(shown);
    const QString what =
        file.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
            ? QCoreApplication::translate("DesktopFrontEnd",
                                          "Install a PDF viewer and try again, or open the file "
                                          "yourself from its folder:")
            : QCoreApplication::translate("DesktopFrontEnd",
                                          "Install a program that opens files of this kind and try "
                                          "again, or open the file yourself from its folder:");
    host_->boxes().showBox(QCoreApplication::translate(
                               "DesktopFrontEnd", "Nothing on this computer could open \"%1\".")
                                   .arg(file.fileName()) +
                               QStringLiteral("\n\n") + what + QLatin1Char('\n') +
                               file.absolutePath(),
                           R13_BUTTONS_OK, R13_ICON_EXCLAMATION);
}

void DesktopFrontEnd::redrawUserArea(DialogModel& dialog, int32_t gadget)
{
    if (DialogWindow* shown = window(dialog)) {
        if (UserAreaWidget* area = shown->userArea(gadget))
            area->update();
    }
}

void DesktopFrontEnd::drawBitmap(UserAreaModel& area, const Picture& picture,
                                 const QRect& destination, const QRect& source, int32_t)
{
    for (const auto& [dialog, shown] : windows_) {
        if (UserAreaWidget* widget = shown->userAreaOf(&area)) {
            widget->drawBitmap(picture, destination, source);
            return;
        }
    }
}

void DesktopFrontEnd::restartRequested()
{
    // Queued: the module's call (and any box it shows) ends first, then the loop.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

bool DesktopFrontEnd::resizeDialog(DialogModel& dialog, int width, int height, QString* error)
{
    DialogWindow* shown = window(dialog);
    if (!shown) {
        *error = QStringLiteral("the dialog has no window");
        return false;
    }
    shown->sync();
    const QSize asked(width, height);
    shown->resize(asked);
    // The layout and the user areas take the new size now, and the plug-in hears of it, before
    // the script's next line.
    QCoreApplication::processEvents();
    const QSize size = shown->size();
    if (size == asked)
        return true;
    const QSize least = shown->minimumSize();
    *error = width < least.width() || height < least.height()
                 ? QStringLiteral("the dialog cannot be %1x%2: its layout needs at least %3x%4")
                       .arg(width)
                       .arg(height)
                       .arg(least.width())
                       .arg(least.height())
                 : QStringLiteral("the dialog's window is %1x%2, not %3x%4")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(width)
                       .arg(height);
    return false;
}

bool DesktopFrontEnd::screenshot(const QString& file, QString* error)
{
    QWidget* shown = topWindow();
    if (!shown)
        shown = hostWindow_;
    if (!shown) {
        *error = QStringLiteral("there is no window to take a picture of");
        return false;
    }
    // Changes, layouts and paints still queued land before the picture is taken.
    for (const auto& [dialog, window] : windows_)
        window->sync();
    QCoreApplication::processEvents();
    if (!shown->grab().save(file, "PNG")) {
        *error = QStringLiteral("could not write %1").arg(file);
        return false;
    }
    return true;
}

void DesktopFrontEnd::showBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace r13
