/*
 * Records a request to end the host and wakes whoever watches for it. The first signal and a
 * failed output each set a flag of their own and write to one shared pipe; requested() and
 * notifier() expose that, and finish() turns it into the process's end after shutdown.
 */
#include "core/console/ProcessEnd.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace r13 {

namespace {

volatile std::sig_atomic_t askedBySignal = 0;
volatile std::sig_atomic_t lostOutput = 0;
int wakeUp[2] = {-1, -1};

void wake()
{
    if (wakeUp[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
    }
}

// Only what is safe in a signal handler: a flag, a write to a pipe, and for a second signal
// the signal's own action.
void onSignal(int number)
{
    if (askedBySignal != 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    // The number itself is kept, since reason() and finish() need to know which signal came.
    askedBySignal = number;
    wake();
}

} // namespace

void ProcessEnd::install()
{
    // Non-blocking, so a full pipe cannot stall the signal handler; a repeated install() keeps the
    // existing pipe.
    if (wakeUp[0] < 0 && ::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0)
        wakeUp[0] = wakeUp[1] = -1;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool ProcessEnd::requested()
{
    return askedBySignal != 0 || lostOutput != 0;
}

int ProcessEnd::signal()
{
    return askedBySignal;
}

int ProcessEnd::notifier()
{
    return wakeUp[0];
}

const char* ProcessEnd::reason()
{
    switch (askedBySignal) {
    case SIGTERM:
        return "r13host: ending on SIGTERM";
    case SIGINT:
        return "r13host: ending on SIGINT";
    default:
        return lostOutput ? "r13host: ending: standard output was closed" : "";
    }
}

void ProcessEnd::outputFailed(int error)
{
    if (lostOutput)
        return;
    lostOutput = 1;
    std::fprintf(stderr, "r13host: standard output cannot be written (%s); ending\n",
                 std::strerror(error));
    std::fflush(stderr);
    wake();
}

bool ProcessEnd::outputLost()
{
    return lostOutput != 0;
}

int ProcessEnd::finish(int exitStatus)
{
    if (askedBySignal != 0) {
        // The signal's default action does not flush stdio buffers, so this must come before
        // raise.
        std::fflush(nullptr);
        std::signal(askedBySignal, SIG_DFL);
        std::raise(askedBySignal);
    }
    return lostOutput ? 1 : exitStatus;
}

} // namespace r13
