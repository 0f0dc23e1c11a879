/*
 * Each step queues the next through a zero timer, which gives the event loop its turn; the last
 * one stores the results before it ends the loop.
 */
#include "desktop/ScriptStepper.h"

#include "core/console/Console.h"
#include "core/host/Host.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace r13 {

ScriptStepper::ScriptStepper(Host& host, Script script)
    : host_(host),
      runner_(host, std::move(script), [](const QString& line) { writeLine(stdout, line); })
{
}

void ScriptStepper::start(int position)
{
    runner_.startAt(position);
    // Queued, not called: an exit() made before the event loop runs would have no effect.
    QTimer::singleShot(0, this, &ScriptStepper::step);
}

void ScriptStepper::step()
{
    status_ = runner_.step();
    if (status_ == ScriptRunner::Status::Running) {
        QTimer::singleShot(0, this, &ScriptStepper::step);
        return;
    }
    const ScriptRunner::Ending ending = runner_.end(status_);
    exitStatus_ = ending.exitStatus;
    resumeAt_ = ending.resumeAt;
    host_.boxes().setScriptActive(false);
    QCoreApplication::exit(exitStatus_);
}

} // namespace r13
