// Things under a plug-in root that carry the native module suffix but are no module file:
// a named pipe (which dlopen would wait on for ever), a device, a broken link, a link to
// itself, a file too short to be a module. The loader names each once, with its reason, and
// goes on to load the module beside them.

#include "hostile/HostileSupport.h"

#include "core/files/FileOps.h"
#include "support/HostRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {
namespace {

TEST(HostileModuleFiles, EachIsNamedWithItsReasonAndTheRealModuleStillLoads)
{
    TestTree tree;
    const NativePath folder = joinPath(tree.userPlugins(), "Odd");
    TestTree::makeFolder(folder);
    struct Odd {
        const char* file;
        const char* reason;
    };
    const Odd odds[] = {
        {"pipe.cdl64", "not a regular file"},
        {"zero.cdl64", "not a regular file"},
        {"gone.cdl64", "No such file or directory"},
        {"self.cdl64", "Too many levels of symbolic links"},
        {"short.cdl64", "file too short"},
    };
    ASSERT_EQ(::mkfifo(joinPath(folder, "pipe.cdl64").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", joinPath(folder, "zero.cdl64").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", joinPath(folder, "gone.cdl64").c_str()), 0);
    ASSERT_EQ(::symlink("self.cdl64", joinPath(folder, "self.cdl64").c_str()), 0);
    TestTree::write(joinPath(folder, "short.cdl64"), "x");
    TestTree::installModule(joinPath(tree.userPlugins(), "Recorder"), builtModule("recorder"));

    const HostRun run = runHost(tree, "expect console \"recorder: PluginStart\"\n");
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    QStringList lines = run.out.split('\n');
    for (const Odd& odd : odds) {
        const QString named =
            "r13host: not a native module: " + pathToText(joinPath(folder, odd.file)) + " (";
        const QStringList reported = linesStartingWith(lines, named);
        ASSERT_EQ(reported.size(), 1) << named.toStdString() << "\n" << run.out.toStdString();
        EXPECT_TRUE(reported.front().contains(odd.reason)) << reported.front().toStdString();
        // The line names the module once: the loader's own message repeats the path.
        EXPECT_EQ(reported.front().count(pathToText(joinPath(folder, odd.file))), 1)
            << reported.front().toStdString();
    }
    EXPECT_EQ(run.count("r13host: 1 module loaded, 5 failed, 0 not loadable by this host"), 1)
        << run.out.toStdString();
}

} // namespace
} // namespace r13::test
