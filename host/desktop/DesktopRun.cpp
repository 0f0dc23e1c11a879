#include "desktop/DesktopRun.h"

#include "core/console/ProcessEnd.h"
#include "core/host/Host.h"
#include "core/script/Restart.h"
#include "core/script/ScriptRunner.h"
#include "desktop/DesktopFrontEnd.h"
#include "desktop/DesktopTranslations.h"
#include "desktop/MainWindow.h"
#include "desktop/ScriptStepper.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>

namespace r13 {

int runDesktop(const HostOptions& options, std::optional<Script> script, ImageDecoder decoder,
               char** argv)
{
    // The host's window decides when the host ends, not the last dialog closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // Before any window exists, so that every text it shows is in the host's language.
    const DesktopTranslations translations(options.language);
    DesktopFrontEnd frontEnd;
    Host host(options, frontEnd, std::move(decoder));
    frontEnd.attach(host);
    if (!translations.note().isEmpty())
        host.console().print(translations.note());
    int exitStatus = 0;
    int resumeAt = -1;
    {
        MainWindow window(host);
        frontEnd.setHostWindow(&window);
        host.start();
        window.showCommands();
        window.show();

        // SIGTERM, SIGINT or a closed output end the event loop, as closing the window does.
        QSocketNotifier endAsked(ProcessEnd::notifier(), QSocketNotifier::Read);
        QObject::connect(&endAsked, &QSocketNotifier::activated, [&] {
            endAsked.setEnabled(false);
            QApplication::exit(0);
        });

        std::optional<ScriptStepper> stepper;
        if (script) {
            stepper.emplace(host, std::move(*script));
            stepper->start(takeScriptResumePosition());
        }
        exitStatus = QApplication::exec();
        if (stepper) {
            exitStatus = stepper->exitStatus();
            resumeAt = stepper->resumeAt();
        }
        if (ProcessEnd::requested())
            host.console().print(QString::fromLatin1(ProcessEnd::reason()));
        // Every dialog closes and every module ends while the windows still exist.
        host.shutdown();
        frontEnd.setHostWindow(nullptr);
    }
    return finishRun(host, exitStatus, resumeAt, argv);
}

} // namespace r13
