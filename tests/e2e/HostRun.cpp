/*
 * Runs the r13host executable as a child process and hands back its exit code, whether it crashed
 * and what it printed; runHost adds the headless options for a test tree and leaves the running to
 * runHostWith.
 */
#include "e2e/HostRun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace r13::test {

HostRun runHostWith(const QStringList& arguments)
{
    QProcess process;
    process.start(QFile::decodeName(QByteArray::fromStdString(hostExecutable())), arguments);
    HostRun run;
    // A guard against a hang, not a speed check: a healthy run takes well under a second.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the kill to take effect, so that the status and output read below are final.
        process.waitForFinished();
        ADD_FAILURE() << "r13host did not finish";
    }
    run.exitCode = process.exitCode();
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

HostRun runHost(const TestTree& tree, const QString& script, const QStringList& extra)
{
    QStringList arguments{"--headless", "--startup", QFile::decodeName(tree.startup().c_str()),
                          "--user", QFile::decodeName(tree.user().c_str())};
    // An empty script gives no --script option at all, and no script file is written.
    if (!script.isEmpty()) {
        const NativePath file = joinPath(tree.base(), "test.r13script");
        TestTree::write(file, script.toStdString());
        arguments << "--script" << QFile::decodeName(file.c_str());
    }
    return runHostWith(arguments + extra);
}

} // namespace r13::test
