// r13host: loads plug-in modules and hosts them, on the desktop or headless.

#include "core/console/Console.h"
#include "core/console/CrashGuard.h"
#include "core/console/ProcessEnd.h"
#include "core/console/QtNoiseFilter.h"
#include "core/script/Script.h"
#include "core/startup/HostOptions.h"
#include "core/startup/StartFolders.h"
#include "desktop/DesktopRun.h"
#include "headless/HeadlessRun.h"
#include "imaging/QtImageDecoder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <limits.h>
#include <memory>
#include <stdlib.h>

namespace {

// The executable's own path, before any Qt application exists (the options decide which
// kind of application to make).
std::string executablePath(const char* argv0)
{
    char resolved[PATH_MAX];
    if (::realpath("/proc/self/exe", resolved))
        return resolved;
    return argv0 ? argv0 : "";
}

// Whether a desktop can be reached: a platform named explicitly, or a display to talk to.
bool desktopAvailable()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    r13::ProcessEnd::install();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const r13::ParsedOptions parsed = r13::parseHostOptions(arguments, executablePath(argv[0]));
    if (parsed.helpRequested) {
        r13::writeLine(stdout, r13::HostOptions::usage());
        return 0;
    }
    if (!parsed.options) {
        r13::writeLine(stderr, r13::oneLine(parsed.error));
        return 2;
    }
    const r13::HostOptions& options = *parsed.options;
    if (!options.headless && !desktopAvailable()) {
        r13::writeLine(stderr,
                       QStringLiteral("r13host: no display to show windows on (DISPLAY and "
                                      "WAYLAND_DISPLAY are not set); run with --headless, or "
                                      "with QT_QPA_PLATFORM=offscreen to draw off screen"));
        return 2;
    }

    r13::installQtNoiseFilter();
    // Qt finds its image-format plug-ins through the application object, so it comes
    // before any picture is decoded.
    std::unique_ptr<QCoreApplication> application;
    if (options.headless)
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);

    std::optional<r13::Script> script;
    if (!options.scriptFile.empty()) {
        QString error;
        // A script read from a pipe or a FIFO may never end: the first SIGTERM or SIGINT
        // ends its reading, and the host, as it ends a host that runs.
        script = r13::Script::load(options.scriptFile, &error, r13::ProcessEnd::notifier());
        if (!script && r13::ProcessEnd::requested()) {
            r13::writeLine(stdout, QString::fromLatin1(r13::ProcessEnd::reason()));
            return r13::ProcessEnd::finish(2);
        }
        if (!script) {
            r13::writeLine(stderr, r13::oneLine(QStringLiteral("r13host: %1").arg(error)));
            return 2;
        }
    }

    // After the script, whose mistakes are told first; before loading, which would meet no
    // plug-ins in a start-up folder that is not there and say nothing.
    const r13::StartFolders folders = r13::prepareStartFolders(options);
    if (!folders.error.isEmpty()) {
        r13::writeLine(stderr, r13::oneLine(folders.error));
        return 2;
    }
    if (!folders.note.isEmpty())
        r13::writeLine(stdout, r13::oneLine(folders.note));

    r13::installCrashGuard();
    const int exitStatus =
        options.headless
            ? r13::runHeadless(options, std::move(script), r13::makeQtImageDecoder(), argv)
            : r13::runDesktop(options, std::move(script), r13::makeQtImageDecoder(), argv);
    return r13::ProcessEnd::finish(exitStatus);
}
