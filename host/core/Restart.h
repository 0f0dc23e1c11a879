#pragma once
// Starting the host again: the same executable with the same arguments, in place of the
// current process, once every module has ended.

namespace r13 {

// resumeAt >= 0 tells the new process where its script goes on. Returns only when the
// executable could not be started again.
void restartProcess(char** argv, int resumeAt);

// The script position a restarted process starts at (0 when it was not restarted), read
// once and then cleared from the environment.
int takeScriptResumePosition();

} // namespace r13
