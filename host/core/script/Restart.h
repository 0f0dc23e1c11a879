#pragma once
// Starting the host again: the same executable with the same arguments, in place of the
// current process, once every module has ended.

namespace r13 {

class Host;

// resumeAt >= 0 tells the new process where its script goes on. Returns only when the
// executable could not be started again.
void restartProcess(char** argv, int resumeAt);

// How a front-end's run ends once the host has shut down: the exit status, or, when a
// restart was asked for and nothing failed, the restart itself (`resumeAt` as above). Returns
// only when there is no restart or it could not be made.
int finishRun(Host& host, int exitStatus, int resumeAt, char** argv);

// The script position a restarted process starts at (0 when it was not restarted), read
// once and then cleared from the environment.
int takeScriptResumePosition();

} // namespace r13
