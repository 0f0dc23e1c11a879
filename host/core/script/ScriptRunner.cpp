/*
 * Runs a script line by line: step takes the next line, hands it to the handler of its grammar row
 * and turns the outcome into a Status. The position, the failure text and the quit mark stay in
 * the runner between steps. runToEnd repeats step until the status is no longer Running, and end
 * turns that last status into an exit status and a position to resume at.
 */
#include "core/script/ScriptRunner.h"

#include "core/console/Console.h"
#include "core/console/ProcessEnd.h"
#include "core/script/ScriptActions.h"
#include "core/script/ScriptGrammar.h"

namespace r13 {

const char* const kScriptResumeVariable = "R13HOST_SCRIPT_RESUME";

ScriptRunner::ScriptRunner(Host& host, Script script, std::function<void(const QString&)> out)
    : host_(host), script_(std::move(script)),
      // What a script prints names folders and quotes the modules' texts, as the console's
      // lines do, so it follows the console's rule: no text breaks its line or forges another.
      out_([out = std::move(out)](const QString& line) { out(oneLine(line)); })
{
}

ScriptRunner::Status ScriptRunner::step()
{
    if (ProcessEnd::requested())
        return Status::Ended;
    if (next_ >= static_cast<int>(script_.lines.size()))
        return Status::Passed;
    const ScriptLine& line = script_.lines[static_cast<size_t>(next_)];
    // Moved on before the line runs, so a restart at position 4 resumes at 5 instead of running
    // the same line again.
    ++next_;

    host_.beginLine();
    QString fault;
    const bool ran = run(line, &fault);
    const QString boxFault = host_.takeFault();
    // The handler's own fault has priority; the box's fault counts only when the handler
    // succeeded, and then still fails the line.
    if (ran && !boxFault.isEmpty())
        fault = boxFault;
    if (!ran || !boxFault.isEmpty()) {
        failure_ = QStringLiteral("%1:%2: %3").arg(script_.fileName).arg(line.number).arg(fault);
        return Status::Failed;
    }
    // Asked again because the line itself may have requested the end. The order ranks the
    // outcomes: failure, end of the process, restart, then quit.
    if (ProcessEnd::requested())
        return Status::Ended;
    if (host_.restartRequested())
        return Status::Restart;
    if (quit_)
        return Status::Quit;
    return next_ >= static_cast<int>(script_.lines.size()) ? Status::Passed : Status::Running;
}

ScriptRunner::Status ScriptRunner::runToEnd()
{
    Status status = Status::Running;
    while (status == Status::Running)
        status = step();
    // step never does this, so a caller that steps by itself has to call for it in another way.
    host_.endScript();
    return status;
}

ScriptRunner::Ending ScriptRunner::end(Status status)
{
    Ending ending;
    switch (status) {
    case Status::Failed:
        host_.print(QStringLiteral("r13host: script failed at %1").arg(failure_));
        ending.exitStatus = 1;
        break;
    case Status::Restart:
        // May equal the number of lines when the restart was the last one; the resumed run then
        // passes at its first step.
        ending.resumeAt = next_;
        break;
    case Status::Running:
    case Status::Passed:
    case Status::Quit:
    case Status::Ended: // the run says why
        break;
    }
    return ending;
}

bool ScriptRunner::run(const ScriptLine& line, QString* fault)
{
    const ScriptGrammarRow* row = findScriptAction(line.action);
    if (!row) {
        *fault = QStringLiteral("unknown action %1").arg(Script::shownWord(line.action));
        return false;
    }
    ScriptContext context{host_, out_};
    const bool ran = runScriptAction(row->action, context, line, fault);
    // Each line gets a fresh context, so its quit is gathered here for step to read.
    quit_ = quit_ || context.quit;
    return ran;
}

} // namespace r13
