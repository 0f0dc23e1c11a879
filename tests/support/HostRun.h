#pragma once
// Runs the r13host executable on a TestTree, as a user or a pipeline would.

#include "support/TestTree.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace r13::test {

struct HostRun {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;

    // Lines of standard output equal to `line`.
    int count(const QString& line) const { return out.split('\n').count(line); }
};

enum class FrontEndKind { Headless, Desktop };

// Writes `script` into the tree (when not empty) and runs r13host --headless on the
// tree's two folders with it, plus `extra` arguments.
HostRun runHost(const TestTree& tree, const QString& script, const QStringList& extra = {});
// The same with either front-end (the desktop one draws off screen), in `workingFolder`
// when it is not empty (where a script's screenshots land).
HostRun runHostOn(FrontEndKind kind, const TestTree& tree, const QString& script,
                  const QStringList& extra = {}, const QString& workingFolder = {});
// Runs r13host with exactly these arguments.
HostRun runHostWith(const QStringList& arguments, const QString& workingFolder = {});

} // namespace r13::test
