// End to end: the r13host executable, real modules in a temporary tree, driven by scripts.

#include "e2e/HostRun.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

void installHello(const TestTree& tree)
{
    TestTree::installModule(joinPath(tree.startupPlugins(), "Hello"), helloModule(),
                            helloResources());
}

void installProbe(const TestTree& tree)
{
    TestTree::installModule(joinPath(tree.userPlugins(), "Probe"), builtModule("dialogprobe"),
                            builtModuleResources("dialogprobe"));
}

// The scripts below run the same in both front-ends; the desktop one draws off screen.
class Scripts : public ::testing::TestWithParam<FrontEndKind> {
protected:
    HostRun run(const TestTree& tree, const QString& script)
    {
        return runHostOn(GetParam(), tree, script);
    }
};

INSTANTIATE_TEST_SUITE_P(FrontEnds, Scripts,
                         ::testing::Values(FrontEndKind::Headless, FrontEndKind::Desktop),
                         [](const auto& instance) {
                             return std::string(
                                 instance.param == FrontEndKind::Desktop ? "Desktop" : "Headless");
                         });

TEST_P(Scripts, HelloIsLoadedInvokedRestartedAndInvokedAgain)
{
    TestTree tree;
    installHello(tree);
    const HostRun run = this->run(tree, "expect console \"Hello: started.\"\n"
                                        "command 1057001\n"
                                        "expect console \"Hello: command invoked.\"\n"
                                        "restart\n"
                                        "expect console \"Hello: started.\"\n"
                                        "command 1057001\n"
                                        "expect console \"Hello: command invoked.\"\n");
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.count("r13host: restarting"), 1);
    EXPECT_EQ(run.count("Hello: started."), 2) << "loaded again after the restart";
    EXPECT_EQ(run.count("Hello: command invoked."), 2) << "the script went on after the restart";
}

TEST_P(Scripts, ADialogIsDrivenThroughListsButtonsMenusAndBoxes)
{
    TestTree tree;
    installProbe(tree);
    const HostRun run = this->run(tree, R"(
command 1057200
expect title "Probe dialog"
expect console "probe: area init"
expect console "probe: drawn 400x60"
expect rows IDC_PROBE_LEFT "alpha" "beta" "gamma"
select IDC_PROBE_LEFT 0 2
press IDC_PROBE_MOVE
expect rows IDC_PROBE_LEFT "beta"
expect rows IDC_PROBE_RIGHT "alpha" "gamma"
select IDC_PROBE_LEFT 0
menu IDM_PROBE_MOVE
expect rows IDC_PROBE_LEFT
expect rows 11004 "alpha" "gamma" "beta"
dump
answer no
press IDC_PROBE_ASK
answer yes
press IDC_PROBE_ASK
expect console "probe: no"
expect console "probe: yes"
menu IDM_PROBE_ABOUT
expect message "Probe\nversion 1"
menu IDM_PROBE_OPEN
close
expect console "probe: window destroyed"
command 1057200
expect rows IDC_PROBE_LEFT "alpha" "beta" "gamma"
quit
)");
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("  list view 11004 IDC_PROBE_RIGHT: 3 rows"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("    2: id 2 \"beta\"")) << run.out.toStdString();
    // Headless, the file is only recorded; off screen there is no desktop opener to take it.
    EXPECT_TRUE(run.out.contains(GetParam() == FrontEndKind::Headless
                                     ? "notes.pdf (recorded, not opened: headless)"
                                     : "r13host: the desktop could not open "))
        << run.out.toStdString();
    if (GetParam() == FrontEndKind::Headless)
        EXPECT_EQ(run.count("probe: drawn 400x60"), 2) << "one draw per opening, none nested";
    else
        EXPECT_GE(run.count("probe: drawn 400x60"), 2) << "drawn at every paint";
}

TEST_P(Scripts, ARestartFromAPlugInGoesOnAtTheNextLine)
{
    TestTree tree;
    installProbe(tree);
    const HostRun run = this->run(tree, "command 1057200\n"
                                        "select IDC_PROBE_LEFT 1\n"
                                        "press IDC_PROBE_MOVE\n"
                                        "menu IDM_PROBE_RESTART\n"
                                        "command 1057200\n"
                                        "expect rows IDC_PROBE_RIGHT\n");
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.count("r13host: restarting"), 1);
    EXPECT_EQ(run.count("probe: window destroyed"), 2)
        << "closed before the restart and at the end";
}

// Quitting, by script or by closing the host's window, ends every module before the
// process ends, and a plug-in's dialog left open is closed first.
TEST_P(Scripts, QuittingEndsEveryModule)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.startupPlugins(), "A"), builtModule("recorder"));
    installProbe(tree);
    const HostRun run = this->run(tree, "command 1057200\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.count("recorder: PluginEnd in A"), 1) << run.out.toStdString();
    const int destroyed = run.out.indexOf("probe: window destroyed");
    EXPECT_GE(destroyed, 0) << run.out.toStdString();
    EXPECT_LT(destroyed, run.out.indexOf("recorder: PluginEnd in A"))
        << "the dialog closes before modules end";
}

// Each row: a script (or arguments) and the exit status and text it must give.
struct ExitCase {
    const char* name;
    const char* script;
    QStringList arguments; // used instead of the tree's when not empty
    int exitCode;
    const char* said; // in standard output or standard error
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExitStatus : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitStatus, SaysWhatWentWrong)
{
    const ExitCase& c = GetParam();
    TestTree tree;
    installHello(tree);
    installProbe(tree);
    const HostRun run = c.arguments.isEmpty() ? runHost(tree, c.script) : runHostWith(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE((run.out + run.err).contains(c.said))
        << "expected \"" << c.said << "\" in:\n"
        << run.out.toStdString() << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitStatus,
    ::testing::Values(
        ExitCase{"passing", "expect console \"Hello: started.\"\n", {}, 0, "Hello: started."},
        // A script saved with a byte-order mark runs as any other.
        ExitCase{"byteOrderMark",
                 "\xEF\xBB\xBF"
                 "expect console \"Hello: started.\"\n",
                 {},
                 0,
                 "Hello: started."},
        ExitCase{"failedExpectation",
                 "\n# comment\nexpect console \"Nope\"\n",
                 {},
                 1,
                 "test.r13script:3: no console line \"Nope\""},
        ExitCase{"wrongRows",
                 "command 1057200\nexpect rows IDC_PROBE_LEFT \"alpha\"\n",
                 {},
                 1,
                 "saw \"alpha\" \"beta\" \"gamma\""},
        ExitCase{"unansweredQuestion",
                 "command 1057200\npress IDC_PROBE_ASK\n",
                 {},
                 1,
                 "a question was asked with no answer queued: \"Go on?\""},
        ExitCase{"rowOutOfRange", "command 1057200\nselect IDC_PROBE_LEFT 3\n", {}, 1, "no row 3"},
        ExitCase{"notAButton", "command 1057200\npress IDC_PROBE_LEFT\n", {}, 1, "is not a button"},
        ExitCase{"noDialog", "press IDC_PROBE_MOVE\n", {}, 1, "no dialog is open"},
        ExitCase{"unknownAction", "jump 3\n", {}, 2, "test.r13script:1: unknown action jump"},
        ExitCase{"openQuote", "expect console \"Hello\n", {}, 2, "a quoted word is not closed"},
        ExitCase{"badAnswer", "answer maybe\n", {}, 2, "usage: answer yes|no"},
        ExitCase{"missingScript",
                 "",
                 {"--headless", "--script", "/nonexistent/x.r13script"},
                 2,
                 "cannot be read"},
        ExitCase{
            "unknownOption", "", {"--headless", "--frobnicate"}, 2, "unknown option --frobnicate"},
        ExitCase{"missingValue", "", {"--headless", "--startup"}, 2, "--startup needs a value"},
        ExitCase{"help", "", {"--help"}, 0, "Usage: r13host"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_P(Scripts, ACrashRunsTheHookChainOnceAndNamesTheModule)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.startupPlugins(), "Crasher"), builtModule("crasher"));
    const HostRun run = this->run(tree, "command 1057300\n");
    EXPECT_TRUE(run.crashed);
    EXPECT_TRUE(run.err.contains("r13host: fatal signal 11 (SIGSEGV) in "))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("crasher.cdl64")) << run.err.toStdString();
    EXPECT_EQ(run.err.count("crasher: hook called with: r13host: fatal signal 11"), 1)
        << run.err.toStdString();
}

} // namespace
} // namespace r13::test
