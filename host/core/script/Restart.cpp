#include "core/script/Restart.h"

#include "core/console/ProcessEnd.h"
#include "core/host/Host.h"
#include "core/script/ScriptRunner.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace r13 {

void restartProcess(char** argv, int resumeAt)
{
    if (resumeAt >= 0)
        ::setenv(kScriptResumeVariable, std::to_string(resumeAt).c_str(), 1);
    std::fflush(stdout);
    std::fflush(stderr);
    // exec keeps the process id and the standard streams, so whoever started the host
    // (a shell, a test, a pipeline) sees one run with one exit status.
    ::execv("/proc/self/exe", argv);
    ::execvp(argv[0], argv);
}

int finishRun(Host& host, int exitStatus, int resumeAt, char** argv)
{
    if (!host.restartRequested() || exitStatus != 0 || ProcessEnd::requested())
        return exitStatus;
    host.console().print(QStringLiteral("r13host: restarting"));
    restartProcess(argv, resumeAt);
    host.console().print(
        QStringLiteral("r13host: the restart failed: the executable could not be started again"));
    return 1;
}

int takeScriptResumePosition()
{
    const char* value = ::getenv(kScriptResumeVariable);
    int position = 0;
    if (value) {
        position = std::atoi(value);
        ::unsetenv(kScriptResumeVariable);
    }
    return position < 0 ? 0 : position;
}

} // namespace r13
