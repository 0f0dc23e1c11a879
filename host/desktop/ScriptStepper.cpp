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
    QTimer::singleShot(0, this, &ScriptStepper::step);
}

void ScriptStepper::step()
{
    status_ = runner_.step();
    switch (status_) {
    case ScriptRunner::Status::Running:
        QTimer::singleShot(0, this, &ScriptStepper::step);
        return;
    case ScriptRunner::Status::Failed:
        host_.console().print(
            QStringLiteral("r13host: script failed at %1").arg(runner_.failure()));
        exitStatus_ = 1;
        break;
    case ScriptRunner::Status::Restart:
        resumeAt_ = runner_.nextLine();
        break;
    case ScriptRunner::Status::Passed:
    case ScriptRunner::Status::Quit:
    case ScriptRunner::Status::Ended: // the run says why
        break;
    }
    host_.boxes().setScriptActive(false);
    QCoreApplication::exit(exitStatus_);
}

} // namespace r13
