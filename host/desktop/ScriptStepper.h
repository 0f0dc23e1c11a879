#pragma once
// Runs a script in the desktop's event loop, one line per turn of the loop, so that
// windows are laid out and painted between the lines and a screenshot shows what a user
// would see. The loop ends with the script.

#include "core/script/Script.h"
#include "core/script/ScriptRunner.h"

#include <QObject>

namespace r13 {

class Host;

class ScriptStepper : public QObject {
    Q_OBJECT
public:
    ScriptStepper(Host& host, Script script);

    // Runs from this line (after a restart) once the event loop turns.
    void start(int position);

    int exitStatus() const { return exitStatus_; }
    // Where the script goes on after a restart; -1 when it did not ask for one.
    int resumeAt() const { return resumeAt_; }
    ScriptRunner::Status status() const { return status_; }

private:
    void step();

    Host& host_;
    ScriptRunner runner_;
    ScriptRunner::Status status_ = ScriptRunner::Status::Running;
    int exitStatus_ = 0;
    int resumeAt_ = -1;
};

} // namespace r13
