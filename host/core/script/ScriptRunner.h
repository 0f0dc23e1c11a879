#pragma once
// Runs a Script's actions against a Host, one line at a time, so that a front-end with
// an event loop can run it step by step and a headless one in a plain loop.

#include "core/script/Script.h"
#include "core/script/ScriptHost.h"

#include <QString>

#include <functional>

namespace r13 {

class Host;

class ScriptRunner {
public:
    enum class Status {
        Running, // more lines to run
        Passed,  // every line ran and held
        Failed,  // an expectation or an action failed: see failure()
        Restart, // the host must restart and go on at nextLine()
        Quit,    // a quit action
        Ended    // the process was asked to end (ProcessEnd): no further line runs
    };

    // out receives what "dump" prints, one line at a time, escaped as the console's lines
    // are (oneLine).
    ScriptRunner(Host& host, Script script, std::function<void(const QString&)> out);

    // Starts at this position of the script's lines (after a restart).
    void startAt(int position) { next_ = position; }
    int nextLine() const { return next_; }

    Status step();
    Status runToEnd();
    const QString& failure() const { return failure_; }

    // How the process ends once a run stopped with `status` (any but Running): exit status
    // 1 when the script failed, 0 otherwise, and the line a restarted host goes on at, -1
    // when the run asked for no restart. A failure is told on the console first.
    struct Ending {
        int exitStatus = 0;
        int resumeAt = -1;
    };
    Ending end(Status status);

private:
    // Runs the line through the handler of its row of the grammar.
    bool run(const ScriptLine& line, QString* fault);

    ScriptHost host_;
    Script script_;
    std::function<void(const QString&)> out_;
    int next_ = 0;
    QString failure_;
    bool quit_ = false;
};

// Where a restarted host goes on with its script: the environment variable that
// carries the position over the restart.
extern const char* const kScriptResumeVariable;

} // namespace r13
