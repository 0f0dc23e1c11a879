// Modules that die: a null write or an abort, in their start or in a command, run by the
// r13host binary beside Varnel, which chains its own crash handler first. The hook chain
// runs once, the host's report names the module on one line, and the run ends abnormally.

#include "hostile/HostileSupport.h"

#include "core/Console.h"
#include "core/FileOps.h"
#include "e2e/HostRun.h"
#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

struct CrashCase {
    const char* name;
    const char* module; // a built test module
    const char* script; // what makes it crash after the start, if anything
    const char* signal; // as the report names it, with its number
    NativePath folder;  // the module's folder under the user's root
};

void PrintTo(const CrashCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileCrash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(HostileCrash, TheHookChainRunsOnceAndTheReportNamesTheModule)
{
    const CrashCase& c = GetParam();
    TestTree tree;
    installVarnel(tree);
    const NativePath module =
        TestTree::installModule(joinPath(tree.userPlugins(), c.folder), builtModule(c.module));
    const HostRun run = runHost(tree, c.script);

    EXPECT_TRUE(run.crashed) << "exit " << run.exitCode << "\n"
                             << run.out.toStdString() << run.err.toStdString();
    const QString report =
        QStringLiteral("r13host: fatal signal %1 in %2").arg(c.signal, oneLine(pathToText(module)));
    QStringList errors = run.err.split('\n');
    errors.removeAll(QString());
    EXPECT_EQ(errors.count(report), 1) << "expected \"" << report.toStdString() << "\" in:\n"
                                       << run.err.toStdString();
    EXPECT_EQ(errors.count(QString::fromLatin1(c.module) + ": hook called with: " + report), 1)
        << "the module's handler ran once, with the host's text:\n"
        << run.err.toStdString();
    EXPECT_EQ(run.err.count("hook called with"), 1) << run.err.toStdString();
    EXPECT_FALSE(errors.contains("r13host: fatal signal 11 (SIGSEGV) in nothing"))
        << "a forged line";
    EXPECT_TRUE(run.out.contains("Varnel successfully loaded."))
        << "Varnel chained its handler before";
}

const NativePath kForgingFolder = "C\nr13host: fatal signal 11 (SIGSEGV) in nothing";

INSTANTIATE_TEST_SUITE_P(
    Crashes, HostileCrash,
    ::testing::Values(
        CrashCase{"nullWriteInStart", "segvstart", "", "11 (SIGSEGV)", "Crash"},
        CrashCase{"abortInStart", "abortstart", "", "6 (SIGABRT)", "Crash"},
        CrashCase{"nullWriteInCommand", "segvcommand", "command 1057310\n", "11 (SIGSEGV)",
                  "-dash"},
        CrashCase{"abortInCommand", "abortcommand", "command 1057310\n", "6 (SIGABRT)", "Crash"},
        CrashCase{"raisedInCommand", "crasher", "command 1057300\n", "11 (SIGSEGV)", "Crash"},
        // The report stays one line: the folder's line break cannot forge one.
        CrashCase{"folderWithALineBreak", "abortcommand", "command 1057310\n", "6 (SIGABRT)",
                  kForgingFolder}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A module deeper than PATH_MAX loads, and when it dies the report, which has room for about
// a thousand bytes of name, keeps the end of its path: the module's own file name.
TEST(HostileCrashName, AModuleDeeperThanPathMaxIsNamedByTheEndOfItsPath)
{
    TestTree tree;
    DeepTree deep(tree.userPlugins(), 25,
                  [](int level) { return NativePath(199, char('a' + level % 26)); });
    deep.write(deep.depth(), "abortcommand.cdl64", TestTree::read(builtModule("abortcommand")));
    const HostRun run = runHost(tree, "command 1057310\n");
    EXPECT_TRUE(run.crashed) << run.out.toStdString() << run.err.toStdString();
    QStringList errors = run.err.split('\n');
    errors.removeAll(QString());
    const QStringList reports =
        linesStartingWith(errors, "r13host: fatal signal 6 (SIGABRT) in ...");
    ASSERT_EQ(reports.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(reports.front().endsWith(QString::fromStdString(deep.name(deep.depth())) +
                                         "/abortcommand.cdl64"))
        << reports.front().toStdString();
}

} // namespace
} // namespace r13::test
