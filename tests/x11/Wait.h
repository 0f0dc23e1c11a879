#pragma once
// Waiting for something a real X server, a window manager and a host do in their own time:
// the condition is polled until it holds or the time runs out, never slept on and hoped for.

#include <QString>

class QProcess;

#include <functional>

namespace r13::test {

// The longest a step of a person's use may take: a window opens or closes, a file is
// renamed. Generous, since the sanitizer build runs the host several times slower.
constexpr int kStepTimeoutMs = 8000;
// The longest the host may take to start (or to start again) and show its window.
constexpr int kStartTimeoutMs = 20000;

// Polls `condition` until it holds (true) or `timeoutMs` have passed (false).
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kStepTimeoutMs);

// Ends a process the test started: asked to end first, killed when it does not in time.
void endProcess(QProcess& process, int timeoutMs = 5000);

} // namespace r13::test
