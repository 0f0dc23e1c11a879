// Modules that die: a null write or an abort, in their start or in a command, run by the
// r13host binary beside Varnel, which chains its own crash handler first. The hook chain
// runs once, the host's report names the module on one line, and the run ends abnormally.

#include "hostile/HostileSupport.h"

#include "core/console/Console.h"
#include "core/files/FileOps.h"
#include "support/HostRun.h"
#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// The walk's report lines are written in one go rather than one by one, but never later than
// a crash: a module that dies in its start, while the walk goes on, or in a command after
// it, leaves every line the host printed before on standard output, in order.
// Where `lines` first differs from `expected`, or -1 when they are the same.
int firstDifference(const QStringList& lines, const QStringList& expected)
{
    for (int i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        if (i >= lines.size() || i >= expected.size() || lines[i] != expected[i])
            return i;
    }
    return -1;
}

TEST(HostileCrashReport, EveryLinePrintedBeforeACrashIsOnStandardOutput)
{
    const struct {
        const char* module;
        const char* script;
        bool walkEnded; // the crash comes after the walk's last line
    } cases[] = {{"segvstart", "", false}, {"abortcommand", "command 1057310\n", true}};
    for (const auto& c : cases) {
        TestTree tree;
        // Enough lines to fill the gathered bytes a few times, so that more than one
        // writing of them is needed, and names the report escapes or shows as UTF-8.
        QStringList before;
        for (int i = 0; i < 1500; ++i) {
            const NativePath file = TestTree::write(
                joinPath(tree.startupPlugins(), "Folder " + std::to_string(10000 + i) +
                                                    (i % 100 == 7 ? "\n\xc3\xa9\xe2\x82\xac" : "") +
                                                    "/tool.COF"),
                "not a module");
            before << "r13host: not loadable by this host: " + oneLine(pathToText(file));
        }
        TestTree::installModule(joinPath(tree.userPlugins(), "Crash"), builtModule(c.module));
        const HostRun run = runHost(tree, c.script);
        ASSERT_TRUE(run.crashed) << run.out.toStdString() << run.err.toStdString();
        QStringList out = run.out.split('\n');
        if (!c.walkEnded) {
            // What the host printed before it ran the module's code, and nothing more.
            EXPECT_EQ(out.size(), before.size() + 1) << c.module; // the text after the last "\n"
            EXPECT_EQ(firstDifference(out.mid(0, before.size()), before), -1) << c.module;
            continue;
        }
        const int summary = static_cast<int>(
            out.indexOf("r13host: 1 module loaded, 0 failed, 1500 not loadable by this host"));
        ASSERT_GE(summary, 0) << c.module << "\n" << run.out.toStdString();
        EXPECT_EQ(firstDifference(linesStartingWith(out.mid(0, summary), "r13host: not loadable"),
                                  before),
                  -1)
            << c.module;
    }
}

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
