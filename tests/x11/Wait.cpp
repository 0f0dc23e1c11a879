#include "x11/Wait.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace r13::test {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition())
            return true;
        if (clock.elapsed() > timeoutMs)
            return condition();
        // The other processes need the time; a short pause keeps the poll from spinning.
        QThread::msleep(15);
    }
}

void endProcess(QProcess& process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(timeoutMs);
    }
}

} // namespace r13::test
