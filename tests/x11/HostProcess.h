#pragma once
// The staged r13host binary with its desktop front-end on an X session, as a person starts
// it: its console (standard output) and its standard error go to files in its folder, so
// they can be read at any moment and kept when a test fails.

#include "x11/Wait.h"
#include "x11/XSession.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace r13::test {

class HostProcess {
public:
    // Starts `startup`/r13host on the start-up folder `startup` and the writable one `user`.
    HostProcess(const XSession& session, const QString& startup, const QString& user,
                const QStringList& extra, const QString& logFolder);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    qint64 pid() const { return process_.processId(); }
    bool running() const;
    // Every line the host printed on its console so far.
    QStringList console() const;
    QString errors() const;
    // Waits until the console holds `line` `count` times (every run of the host prints its
    // load report anew); false when it did not in time.
    bool waitForLine(const QString& line, int count = 1, int timeoutMs = kStartTimeoutMs) const;
    // Waits for the process to end; its exit status, or -1 when it did not end in time.
    int waitForExit();

private:
    QString consoleFile_;
    QString errorFile_;
    mutable QProcess process_;
};

} // namespace r13::test
