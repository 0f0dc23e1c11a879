#include "desktop/DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace r13 {

DesktopOpener::Outcome DesktopOpener::open(const QString& file, QObject* context, Failed failed)
{
    // Off screen there is no desktop a file could be shown on.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return Outcome::NoDesktop;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Qt's own way to the desktop (a portal, a desktop's own tool); it says only whether it
        // could hand the file on.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file)) ? Outcome::Started
                                                                    : Outcome::NoOpener;
    }
    // The path is one argument that no shell reads.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({file});
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, context,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed(
                                 QString::fromLocal8Bit(process->readAllStandardError()).trimmed());
                     });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return Outcome::NoOpener;
    }
    return Outcome::Started;
}

} // namespace r13
