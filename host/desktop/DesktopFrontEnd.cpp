#include "desktop/DesktopFrontEnd.h"

#include "core/files/FileOps.h"
#include "core/host/Host.h"
#include "desktop/BoxIcon.h"
#include "desktop/DesktopOpener.h"
#include "desktop/DialogWindow.h"
#include "desktop/HostStyle.h"
#include "desktop/MainWindow.h"
#include "desktop/NormalFrame.h"
#include "desktop/UserAreaWidget.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

namespace r13 {

DesktopFrontEnd::DesktopFrontEnd(FileOpener opener)
    : opener_(std::move(opener)), lateAnswers_(std::make_unique<QObject>())
{
    HostStyle::install();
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

void DesktopFrontEnd::setHostWindow(QWidget* window)
{
    // A window that was never shown has no place of its own to keep. One that was never in
    // its normal state (it opened maximised and stayed so) keeps the place it opened from:
    // without the frame of the normal state, a place worked out from the maximised frame
    // would stand off by the border at each start.
    if (hostWindow_ && hostWindow_ != window && hostWindow_->windowHandle()) {
        const bool maximized = hostWindow_->isMaximized();
        const std::optional<QRect> kept =
            maximized && !hostFrame_->margins() ? placement_.rememberedHostWindow() : std::nullopt;
        placement_.rememberHostWindow(
            kept ? *kept : DialogPlacement::of(*hostWindow_, hostFrame_->margins()), maximized);
    }
    hostWindow_ = window;
    hostFrame_ = nullptr;
    if (!window)
        return;
    hostFrame_ = new NormalFrame(window);
    if (const std::optional<QRect> left = placement_.rememberedHostWindow()) {
        QScreen* screen = QGuiApplication::screenAt(left->center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // Its frame is not known before it is shown: the window alone is fitted.
        const QRect fitted = DialogPlacement::fitted(
            *left, QMargins(), screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768));
        window->resize(fitted.size());
        window->move(fitted.topLeft());
    }
    if (placement_.rememberedHostMaximized())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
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
    // One window a dialog: one already built is raised, never built twice.
    if (window(dialog)) {
        dialogRaised(dialog);
        return;
    }
    // Building and showing the window sizes and draws its user areas, whose callbacks may
    // close the dialog, free it or open it again (with a window of its own): this window is
    // kept only while its opening is the one open.
    DialogModel* handle = &dialog;
    const uint64_t serial = dialog.openSerial;
    auto stillOpen = [this, handle, serial] {
        return host_->dialogs().contains(handle) && handle->isOpen && handle->openSerial == serial;
    };
    auto* shown =
        new DialogWindow(*host_, dialog, hostWindow_, placement_.remembered(dialog.pluginId));
    if (!stillOpen()) {
        shown->detach();
        return;
    }
    windows_[&dialog] = shown;
    // Left maximised, it opens maximised, over the normal place it keeps beneath.
    if (placement_.rememberedMaximized(dialog.pluginId))
        shown->showMaximized();
    else
        shown->show();
    if (!stillOpen())
        return; // closed while shown: dialogClosed has taken the window away
    shown->raise();
    shown->activateWindow();
}

void DesktopFrontEnd::dialogRaised(DialogModel& dialog)
{
    if (DialogWindow* shown = window(dialog)) {
        // A minimised dialog comes back as it was before (maximised or not): the host's menu
        // is the one way back to it without a task bar. Showing, raising and activating a
        // minimised window leaves it minimised.
        if (shown->isMinimized())
            shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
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
        placement_.remember(dialog.pluginId, shown->placement(), shown->isMaximized());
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
    DialogWindow* dialog = topWindow();
    QWidget* over = dialog ? dialog : hostWindow_;
    // The box's title is the host's to give (the plug-in gives only the text): the name of
    // the menu entry the user chose, where a menu entry's command shows it ("About Varnel",
    // where a person looks for it), else the title of the window it is over.
    const QString title = dialog && !dialog->entryRunning().isEmpty() ? dialog->entryRunning()
                          : over                                      ? over->windowTitle()
                                                                      : QStringLiteral("r13host");
    // A transient of the dialog that asked, which is a transient of the host's window: the
    // window manager keeps the box above both.
    // A box is no window to minimise or maximise: it has a title and a close control (which
    // answers No) and nothing else.
    QMessageBox box(question ? QMessageBox::Question : QMessageBox::Information, title, text,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, over,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    // Window managers that read the flags' hints show no minimise or maximise button. One
    // that offers minimise all the same (openbox does for every dialog) hides the dialog the
    // box is over with it; the box, which waits for its answer, comes straight back, and the
    // dialog with it.
    if (over)
        box.setWindowIcon(over->windowIcon());
    box.winId();
    // The icon drawn at the pixel ratio of the box's screen, at the size the style gives a
    // box's icon: the style's own is a bitmap of 32 pixels, stretched and blurred on a screen
    // of twice the pixels (BoxIcon).
    // Put into the box's own icon label, so that the box keeps its kind of icon
    // (QMessageBox::icon) for assistive tools.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        label->setPixmap(
            BoxIcon::pixmap(question ? BoxIcon::Kind::Question : BoxIcon::Kind::Information, size,
                            box.devicePixelRatioF(), box.palette()));
    }
    if (QWindow* handle = box.windowHandle()) {
        QObject::connect(handle, &QWindow::windowStateChanged, &box, [&box](Qt::WindowState state) {
            if (state == Qt::WindowMinimized)
                QTimer::singleShot(0, &box, [&box] {
                    box.showNormal();
                    box.raise();
                    box.activateWindow();
                });
        });
    }
    // Modal for the whole host: the plug-in's call waits for the answer, so no other window
    // may act meanwhile. (The dialog is the box's transient parent, but the host's window is
    // not the dialog's: see DialogWindow.)
    box.setWindowModality(Qt::ApplicationModal);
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
    // An opener handed a missing file says only that it failed, and the user would be sent to
    // install a viewer that would find nothing either.
    // Any other failure to look (a folder that cannot be searched) is the opener's to meet.
    struct stat status {};
    if (!statPath(path, &status) && (errno == ENOENT || errno == ENOTDIR)) {
        reportUnopened(path, Unopened::Missing);
        return false;
    }
    const DesktopOpener::Outcome outcome = opener_(path, [this, path](const QString& complaint) {
        reportUnopened(path, Unopened::NoViewer, complaint);
    });
    if (outcome == DesktopOpener::Outcome::NoOpener)
        reportUnopened(path, Unopened::NoOpener);
    else if (outcome == DesktopOpener::Outcome::NoDesktop)
        reportUnopened(path, Unopened::NoDesktop);
    return outcome == DesktopOpener::Outcome::Started;
}

void DesktopFrontEnd::reportUnopened(const NativePath& path, Unopened cause,
                                     const QString& complaint)
{
    if (!host_)
        return;
    const QString shown = pathToText(path);
    const QFileInfo file(shown);
    QString console, box;
    switch (cause) {
    case Unopened::Missing:
        console = QStringLiteral("r13host: could not open %1: there is no such file").arg(shown);
        box = QCoreApplication::translate("DesktopFrontEnd",
                                          "\"%1\" is not there. It was looked for at this place:")
                  .arg(file.fileName()) +
              QLatin1Char('\n') + shown;
        break;
    case Unopened::NoOpener:
        console = QStringLiteral("r13host: the desktop could not open %1: no opener program "
                                 "(xdg-open) is installed")
                      .arg(shown);
        //: The program's name is written with a non-breaking hyphen (U+2011), so that a
        //: line never breaks inside it.
        box = QCoreApplication::translate(
                  "DesktopFrontEnd",
                  "\"%1\" could not be opened: this computer has no program that hands files "
                  "to the programs that open them (xdg\u2011open).")
                  .arg(file.fileName()) +
              QStringLiteral("\n\n") +
              QCoreApplication::translate(
                  "DesktopFrontEnd",
                  "Install the package xdg-utils and try again, or open the file yourself from "
                  "its folder:") +
              QLatin1Char('\n') + file.absolutePath();
        break;
    case Unopened::NoViewer:
        console = complaint.isEmpty()
                      ? QStringLiteral("r13host: the desktop could not open %1").arg(shown)
                      : QStringLiteral("r13host: the desktop could not open %1: %2")
                            .arg(shown, complaint);
        box = QCoreApplication::translate("DesktopFrontEnd",
                                          "Nothing on this computer could open \"%1\".")
                  .arg(file.fileName()) +
              QStringLiteral("\n\n") +
              (file.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
                   ? QCoreApplication::translate(
                         "DesktopFrontEnd",
                         "Install a PDF viewer and try again, or open the file yourself from "
                         "its folder:")
                   : QCoreApplication::translate(
                         "DesktopFrontEnd",
                         "Install a program that opens files of this kind and try again, or "
                         "open the file yourself from its folder:")) +
              QLatin1Char('\n') + file.absolutePath();
        break;
    case Unopened::NoDesktop:
        console = QStringLiteral("r13host: the desktop could not open %1: there is no desktop (off "
                                 "screen)")
                      .arg(shown);
        box = QCoreApplication::translate("DesktopFrontEnd",
                                          "Nothing on this computer could open \"%1\".")
                  .arg(file.fileName()) +
              QStringLiteral("\n\n") +
              QCoreApplication::translate("DesktopFrontEnd",
                                          "Open the file yourself from its folder:") +
              QLatin1Char('\n') + file.absolutePath();
        break;
    }
    host_->console().print(console);
    host_->boxes().showBox(box, R13_BUTTONS_OK, R13_ICON_EXCLAMATION);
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
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    // The clicks and keys meant for the host as it was before, or made out of impatience:
    // none of them may act on what the call has left.
    staleInput_.dropQueued();
}

void DesktopFrontEnd::showProgress(const CallProgress& progress)
{
    if (auto* main = qobject_cast<MainWindow*>(hostWindow_))
        main->showCallProgress(progress);
}

void DesktopFrontEnd::clearProgress()
{
    if (auto* main = qobject_cast<MainWindow*>(hostWindow_))
        main->clearCallProgress();
}

} // namespace r13
