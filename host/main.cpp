// r13host: loads plug-in modules and hosts them, headless or (later) on the desktop.

#include "core/Console.h"
#include "core/CrashGuard.h"
#include "core/HostOptions.h"
#include "core/Script.h"
#include "headless/HeadlessRun.h"
#include "imaging/QtImageDecoder.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    // Needed before any picture is decoded: Qt finds its image-format plug-ins through it.
    QCoreApplication application(argc, argv);

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const r13::ParsedOptions parsed = r13::parseHostOptions(
        arguments, QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    if (parsed.helpRequested) {
        r13::writeLine(stdout, r13::HostOptions::usage());
        return 0;
    }
    if (!parsed.options) {
        r13::writeLine(stderr, parsed.error);
        return 2;
    }
    const r13::HostOptions& options = *parsed.options;
    if (!options.headless) {
        r13::writeLine(stderr, QStringLiteral("r13host: this build has only the headless front-end; run with --headless"));
        return 2;
    }

    std::optional<r13::Script> script;
    if (!options.scriptFile.isEmpty()) {
        QString error;
        script = r13::Script::load(options.scriptFile, &error);
        if (!script) {
            r13::writeLine(stderr, QStringLiteral("r13host: %1").arg(error));
            return 2;
        }
    }

    r13::installCrashGuard();
    return r13::runHeadless(options, std::move(script), r13::makeQtImageDecoder(), argv);
}
