#include "x11/HostProcess.h"

#include "x11/Wait.h"

#include <QFile>

namespace r13::test {

namespace {

QString readText(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

} // namespace

HostProcess::HostProcess(const XSession& session, const QString& startup, const QString& user,
                         const QStringList& extra, const QString& logFolder)
    : consoleFile_(logFolder + "/host-console.txt"), errorFile_(logFolder + "/host-stderr.txt")
{
    QProcessEnvironment environment = session.environment();
    environment.insert("QT_QPA_PLATFORM", "xcb"); // the suite's own default is off screen
    // The language comes from --lang alone; no session bus to look for accessibility on.
    environment.insert("LANG", "C.UTF-8");
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    environment.remove("LANGUAGE");
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    // In the sanitizer build: the D-Bus library's own block is not the host's leak.
    const QString leaks = environment.value("LSAN_OPTIONS");
    environment.insert("LSAN_OPTIONS",
                       (leaks.isEmpty() ? QString() : leaks + ':') +
                           QStringLiteral("suppressions=" R13_X11_LSAN_SUPPRESSIONS));
    process_.setProcessEnvironment(environment);
    process_.setStandardOutputFile(consoleFile_);
    process_.setStandardErrorFile(errorFile_);
    endWithTheTest(process_);
    process_.start(startup + "/r13host", QStringList{"--startup", startup, "--user", user} + extra);
    process_.waitForStarted();
}

HostProcess::~HostProcess()
{
    endProcess(process_);
}

bool HostProcess::running() const
{
    process_.waitForFinished(0); // takes note of an end that happened meanwhile
    return process_.state() == QProcess::Running;
}

QStringList HostProcess::console() const
{
    return readText(consoleFile_).split('\n', Qt::SkipEmptyParts);
}

QString HostProcess::errors() const
{
    return readText(errorFile_);
}

bool HostProcess::waitForLine(const QString& line, int count, int timeoutMs) const
{
    return waitUntil([&] { return console().count(line) >= count; }, timeoutMs);
}

int HostProcess::waitForExit()
{
    if (!process_.waitForFinished(kStepTimeoutMs))
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

} // namespace r13::test
