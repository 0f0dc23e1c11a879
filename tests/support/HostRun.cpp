/*
 * Runs the host executable as a child process and gathers its exit code, crash flag and both
 * output streams into one HostRun. Control narrows from runHost to runHostOn, which turns the
 * tree's folders and an optional script into arguments, and ends in runHostWith, which starts the
 * process and blocks until it is over.
 */
#include "support/HostRun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace r13::test {

HostRun runHostWith(const QStringList& arguments, const QString& workingFolder)
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // The child gets the tests' own environment plus one entry, so a variable a test sets with
    // setenv before the call reaches it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen"); // the desktop front-end draws off screen
    process.setProcessEnvironment(environment);
    process.start(QFile::decodeName(QByteArray::fromStdString(hostExecutable())), arguments);
    HostRun run;
    // A guard against a hang, not a speed check: a healthy run takes well under a second.
    if (!process.waitForFinished(120000)) {
        // The second wait collects the killed process, so that the exit status and output read
        // below are final.
        process.kill();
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
    return runHostOn(FrontEndKind::Headless, tree, script, extra);
}

HostRun runHostOn(FrontEndKind kind, const TestTree& tree, const QString& script,
                  const QStringList& extra, const QString& workingFolder)
{
    QStringList arguments{"--startup", QFile::decodeName(tree.startup().c_str()), "--user",
                          QFile::decodeName(tree.user().c_str())};
    if (kind == FrontEndKind::Headless)
        arguments.prepend("--headless");
    if (!script.isEmpty()) {
        // The name is fixed, so a second scripted run on the same tree replaces the script of the
        // first.
        const NativePath file = joinPath(tree.base(), "test.r13script");
        TestTree::write(file, script.toStdString());
        arguments << "--script" << QFile::decodeName(file.c_str());
    }
    return runHostWith(arguments + extra, workingFolder);
}

} // namespace r13::test
