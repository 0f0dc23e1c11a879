/*
 * Carries the script's exit status and resume position past the host's shutdown to finishRun;
 * without a script they stay 0 and -1.
 */
#include "headless/HeadlessRun.h"

#include "core/console/ProcessEnd.h"
#include "core/host/Host.h"
#include "core/script/Restart.h"
#include "core/script/ScriptRunner.h"
#include "headless/HeadlessFrontEnd.h"

#include <cstdio>

namespace r13 {

int runHeadless(const HostOptions& options, std::optional<Script> script, ImageDecoder decoder,
                char** argv)
{
    // Declared before the host, so it is destroyed after it.
    HeadlessFrontEnd frontEnd;
    Host host(options, frontEnd, std::move(decoder));
    // The two need each other, so the pointer is set once both exist; it comes before start
    // because the front-end prints and draws nothing without it.
    frontEnd.attach(host);
    host.start();

    int exitStatus = 0;
    int resumeAt = -1;
    if (script) {
        ScriptRunner runner(host, std::move(*script),
                            [](const QString& line) { writeLine(stdout, line); });
        runner.startAt(takeScriptResumePosition());
        const ScriptRunner::Ending ending = runner.end(runner.runToEnd());
        exitStatus = ending.exitStatus;
        resumeAt = ending.resumeAt;
    }
    if (ProcessEnd::requested())
        host.console().print(QString::fromLatin1(ProcessEnd::reason()));

    host.shutdown();
    return finishRun(host, exitStatus, resumeAt, argv);
}

} // namespace r13
