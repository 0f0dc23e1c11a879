// End to end: the r13host executable, real modules in a temporary tree, driven by scripts.

#include "support/HostRun.h"

#include "core/files/FileOps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

#include <functional>

#include <unistd.h>

namespace r13::test {
namespace {

// Hello goes under the startup folder and the probe, below, under the user folder, so a test that
// installs both has the host load from both places. Hello's command is 1057001, the probe's is
// 1057200.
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
    // Takes the front-end from the test's parameter, so a test body is written once and branches
    // on GetParam() just where the two front-ends differ.
    HostRun run(const TestTree& tree, const QString& script)
    {
        return runHostOn(GetParam(), tree, script);
    }
};

INSTANTIATE_TEST_SUITE_P(FrontEnds, Scripts,
                         ::testing::Values(FrontEndKind::Headless, FrontEndKind::Desktop),
                         [](const auto& instance) {
                             // The word ends the test's full name, as in
                             // FrontEnds/Scripts.QuittingEndsEveryModule/Desktop. GoogleTest
                             // accepts letters, digits and underscores here, and two instances may
                             // not share a name.
                             return std::string(
                                 instance.param == FrontEndKind::Desktop ? "Desktop" : "Headless");
                         });

// The script's position has to outlive the restart: the lines after "restart" run against the
// newly loaded module. There is no quit, so this also checks that running off the last line ends
// with status 0.
TEST_P(Scripts, HelloIsLoadedInvokedRestartedAndInvokedAgain)
{
    TestTree tree;
    installHello(tree);
    // The this-> is needed: the local variable run is already in scope inside its own initializer
    // and hides the member function.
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
    // Rows 0 and 2 (alpha, gamma) move first and leave beta, which is then row 0 and moves by the
    // menu. "expect rows" with a list and no texts expects that list to be empty. Moved rows are
    // appended, hence alpha, gamma, beta on the right. An answer is queued before the press that
    // asks the question. The last opening expects all three rows back on the left, so a closed
    // dialog leaves nothing behind.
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
    // The dump names a gadget by number and by symbol, which is why the script can address this
    // same list as 11004.
    EXPECT_TRUE(run.out.contains("  list view 11004 IDC_PROBE_RIGHT: 3 rows"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("    2: id 2 \"beta\"")) << run.out.toStdString();
    // Headless, the file is only recorded; the desktop first finds that the probe's notes are
    // not there, which no opener would mend.
    EXPECT_TRUE(run.out.contains(GetParam() == FrontEndKind::Headless
                                     ? "notes.pdf (recorded, not opened: headless)"
                                     : "notes.pdf: there is no such file"))
        << run.out.toStdString();
    // The script opens the dialog twice. Headless, that gives exactly two draws, so a third would
    // mean a draw set off from within another. The desktop repaints whenever Qt asks for it, so
    // there two is just the lower bound.
    if (GetParam() == FrontEndKind::Headless)
        EXPECT_EQ(run.count("probe: drawn 400x60"), 2) << "one draw per opening, none nested";
    else
        EXPECT_GE(run.count("probe: drawn 400x60"), 2) << "drawn at every paint";
}

TEST_P(Scripts, TheMenuBarAndTheRegisteredCommandsAreWhatThePlugInsBuilt)
{
    TestTree tree;
    installHello(tree);
    installProbe(tree);
    // The menu bar belongs to the open dialog, so the command must come before "expect menubar",
    // which fails with no dialog open. Brackets hold a menu's entries and a bare - stands for a
    // separator. The icon or noicon at the end of a command line is part of what is compared.
    const HostRun run = this->run(tree, R"(
expect command 1057001 "Hello" "Prints a greeting line on the console." icon
expect command 1057200 "Dialog probe" "" noicon
command 1057200
expect menubar "Probe" [ "Move selected" - "About" "Open notes" "Restart" ]
quit
)");
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
}

// Hello names its icon by its file, which the host decodes when the icon is first shown:
// here when the script looks at the command as the Plugins menu shows it. A file it cannot
// decode shows no icon, and the console says so once, naming the command, the file and why.
TEST_P(Scripts, AnIconThatCannotBeDecodedIsReportedWhenFirstShown)
{
    struct Case {
        const char* name;
        std::function<void(const NativePath& icon)> spoil;
        const char* why;
    };
    // Each case spoils the installed copy in its own tree, never the built module's resources, and
    // gives the reason and number the report must end with.
    const Case cases[] = {
        {"missing", [](const NativePath& icon) { ::unlink(icon.c_str()); }, "no such file (-1)"},
        {"text", [](const NativePath& icon) { TestTree::write(icon, "not a picture"); },
         "not a picture kind this host decodes (-2)"},
        {"a folder",
         [](const NativePath& icon) {
             ::unlink(icon.c_str());
             // The unlink has to come first, since no folder can be made at a path that a file
             // still holds. A folder exists but cannot be read as a file, which sets this case
             // apart from the missing one.
             TestTree::makeFolder(icon);
         },
         "the file cannot be read (-4)"},
    };
    const QString expectLine =
        R"(expect command 1057001 "Hello" "Prints a greeting line on the console." noicon)";
    // The icon is spoiled after installing and before the host starts, because installing is what
    // puts it there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        installHello(tree);
        const NativePath icon = joinPath(tree.startupPlugins(), "Hello/res/hello.tif");
        c.spoil(icon);
        // The same line runs twice so that the count of one below proves something: a second look
        // at the broken icon must not report it again.
        const HostRun run =
            this->run(tree, expectLine + "\n" + expectLine + "\ncommand 1057001\nquit\n");
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        // Both values go into one arg() call, which fills the places in a single pass, so a
        // percent sign with a digit in the path would not be taken for a place of its own.
        const QString report = QStringLiteral("r13host: the icon of command 1057001 (Hello) "
                                              "cannot be shown: %1: %2")
                                   .arg(pathToText(icon), QString::fromLatin1(c.why));
        EXPECT_EQ(run.count(report), 1) << run.out.toStdString();
        EXPECT_EQ(run.count("Hello: command invoked."), 1) << "the command works without it";
    }
}

// The desktop lays the dialog out at the size given, its user area is drawn at its new width
// and the size is the one kept when the dialog closes; headless, the line is only noted.
TEST_P(Scripts, AResizedDialogIsLaidOutAndDrawnAtItsNewSize)
{
    TestTree tree;
    installProbe(tree);
    // The script names its screenshot without a folder, and the picture is looked for in this one,
    // which is handed to the run as its last argument.
    const QString folder = QFile::decodeName(tree.base().c_str());
    const HostRun run = runHostOn(GetParam(), tree,
                                  "command 1057200\n"
                                  "resize 600 420\n"
                                  "screenshot resized.png\n"
                                  "close\n"
                                  "quit\n",
                                  {}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QImage picture(QDir(folder).filePath("resized.png"));
    // Read after the run is over, when the host has written its settings. The dialog's rectangle
    // is kept under the number of the command that opened it.
    const QSettings kept(QFile::decodeName(tree.user().c_str()) + "/prefs/r13host.ini",
                         QSettings::IniFormat);
    const QString note = "r13host: resize 600x420 skipped: the headless front-end lays out no "
                         "windows";
    if (GetParam() == FrontEndKind::Desktop) {
        // The screenshot has the size asked for, which also pins a pixel ratio of 1 for this run:
        // at a ratio of 2 the picture would be 1200x840.
        EXPECT_EQ(picture.size(), QSize(600, 420));
        // The user area follows the dialog's width and keeps its height: 400x60 when opened,
        // 600x60 after the resize.
        EXPECT_GE(run.count("probe: drawn 600x60"), 1) << run.out.toStdString();
        EXPECT_EQ(kept.value("dialogs/1057200").toRect().size(), QSize(600, 420));
        EXPECT_EQ(run.count(note), 0);
    } else {
        // A QImage of a file that is not there is null, so this says that no screenshot was
        // written.
        EXPECT_TRUE(picture.isNull());
        EXPECT_EQ(run.count("probe: drawn 600x60"), 0) << run.out.toStdString();
        EXPECT_EQ(run.count(note), 1) << run.out.toStdString();
    }
}

// A size the layout cannot take fails on the desktop, naming the least it needs.
TEST_P(Scripts, ADialogIsNotResizedBelowWhatItsLayoutNeeds)
{
    TestTree tree;
    installProbe(tree);
    const HostRun run = this->run(tree, "command 1057200\nresize 10 10\n");
    // The 2 is the script line of the resize. The text stops before the least size itself, which
    // this test leaves open, so it is looked for with contains and not compared as a whole line.
    const QString failure = "r13host: script failed at " +
                            QFile::decodeName(joinPath(tree.base(), "test.r13script").c_str()) +
                            ":2: the dialog cannot be 10x10: its layout needs at least ";
    if (GetParam() == FrontEndKind::Desktop) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.contains(failure)) << run.out.toStdString();
    } else {
        // Headless, no layout can refuse the size, so the script goes on to its end and passes.
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    }
}

// Words that are not numbers name rows by their text, quoted or not, and numbers name them by
// position from 0. A new select replaces the old selection, and one with no rows clears it.
TEST_P(Scripts, RowsAreSelectedByTheirTextAsByTheirPosition)
{
    TestTree tree;
    installProbe(tree);
    // Gamma is named before alpha, yet the right-hand list is expected as alpha, gamma: rows move
    // in the order of the list, not in the order they were selected.
    const HostRun run = this->run(tree, R"(
command 1057200
select IDC_PROBE_LEFT "gamma" alpha
press IDC_PROBE_MOVE
expect rows IDC_PROBE_LEFT "beta"
expect rows IDC_PROBE_RIGHT "alpha" "gamma"
select IDC_PROBE_RIGHT 1
dump
select IDC_PROBE_RIGHT gamma alpha
dump
select IDC_PROBE_RIGHT
dump
quit
)");
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    // The selections the three dumps show, in the right-hand list.
    QStringList selected;
    // A header of list 11004 starts a new entry, and selected rows are added to the latest one.
    // Selected rows before the first header are dropped. After it, a selected row of another list
    // would be added as well, so the script must leave nothing selected elsewhere when it dumps.
    for (const QString& line : run.out.split('\n')) {
        if (line.startsWith("  list view 11004"))
            selected << QString();
        else if (line.endsWith(" selected") && !selected.isEmpty())
            selected.back() += line.trimmed() + ";";
    }
    // One entry for each dump: row 1 alone, then both rows in list order although gamma was named
    // first, then an empty text for the cleared selection. The empty entry shows that the third
    // dump was made and had the list in it.
    EXPECT_EQ(selected, QStringList({"1: id 1 \"gamma\" selected;",
                                     "0: id 0 \"alpha\" selected;1: id 1 \"gamma\" selected;", ""}))
        << run.out.toStdString();
}

// A failing line names the file, the line and what was seen instead, in both front-ends.
struct FailureCase {
    // Becomes the end of the test's name, so it may hold letters, digits and underscores and must
    // differ from the other cases' names.
    const char* name;
    const char* script;
    // Starts with the script's line number, counted from 1, and must run to the end of the printed
    // line.
    const char* failure; // after "r13host: script failed at FILE:"
};

// GoogleTest finds this by the argument's type, so it has to stay in the type's namespace. Without
// it a failing test would print the struct's raw bytes, which are pointers and tell a reader
// nothing.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScriptFailures : public ::testing::TestWithParam<std::tuple<FrontEndKind, FailureCase>> {};

// Both plug-ins are installed for all cases, so a row can use either one's commands without saying
// which it needs.
TEST_P(ScriptFailures, NameTheLineAndWhatWasSeen)
{
    const auto& [kind, c] = GetParam();
    TestTree tree;
    installHello(tree);
    installProbe(tree);
    const HostRun run = runHostOn(kind, tree, c.script);
    // Status 1 stands for a script that ran and failed at a line; one that cannot be understood
    // ends with 2, as the ScriptExitStatus rows show.
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    // The path is put together from the tree's base, which differs from test to test, so the table
    // can hold just what follows it.
    const QString line = QStringLiteral("r13host: script failed at ") +
                         QFile::decodeName(joinPath(tree.base(), "test.r13script").c_str()) + u':' +
                         QString::fromUtf8(c.failure);
    EXPECT_EQ(run.count(line), 1) << "expected the line\n"
                                  << line.toStdString() << "\nin:\n"
                                  << run.out.toStdString();
}

// Two front-ends times nine cases make 18 tests, and a failure must read the same in both. Rows
// count from 0, so position 3 is the first one past the three rows. The messages quote words that
// the script left bare: Restart comes back as "Restart". A resize with no dialog open fails
// headless too, although with a dialog open it is merely noted there.
INSTANTIATE_TEST_SUITE_P(
    FrontEnds, ScriptFailures,
    ::testing::Combine(
        ::testing::Values(FrontEndKind::Headless, FrontEndKind::Desktop),
        ::testing::Values(
            FailureCase{"textOfNoRow", "command 1057200\nselect IDC_PROBE_LEFT beta \"delta\"\n",
                        "2: IDC_PROBE_LEFT shows no row \"delta\""},
            FailureCase{"positionOfNoRow", "command 1057200\nselect IDC_PROBE_LEFT 3\n",
                        "2: IDC_PROBE_LEFT has 3 rows, no row 3"},
            FailureCase{"selectWithNoDialog", "select IDC_PROBE_LEFT alpha\n",
                        "1: no dialog is open"},
            FailureCase{"wrongMenuBar",
                        "command 1057200\n"
                        "expect menubar Probe [ \"Move selected\" \"About\" - Restart ]\n",
                        "2: expected menu bar \"Probe\" [ \"Move selected\" \"About\" - "
                        "\"Restart\" ], saw \"Probe\" [ \"Move selected\" - \"About\" \"Open "
                        "notes\" \"Restart\" ]"},
            FailureCase{"menuBarWithNoDialog", "expect menubar\n", "1: no dialog is open"},
            FailureCase{"wrongHelpText", "expect command 1057001 \"Hello\" \"Says hello.\" icon\n",
                        "1: expected command 1057001 \"Hello\" \"Says hello.\" icon, saw "
                        "\"Hello\" \"Prints a greeting line on the console.\" icon"},
            FailureCase{"noIcon", "expect command 1057200 \"Dialog probe\" \"\" icon\n",
                        "1: expected command 1057200 \"Dialog probe\" \"\" icon, saw \"Dialog "
                        "probe\" \"\" noicon"},
            FailureCase{"resizeWithNoDialog", "resize 500 400\n", "1: no dialog is open"},
            FailureCase{"noSuchCommand", "expect command 1057999 \"X\" \"\" noicon\n",
                        "1: no command with plug-in ID 1057999 is registered"})),
    [](const auto& instance) {
        // Gives names such as Desktop_textOfNoRow. The front-end has to be part of the name, or
        // the two runs of a case would clash.
        return std::string(std::get<0>(instance.param) == FrontEndKind::Desktop ? "Desktop"
                                                                                : "Headless") +
               "_" + std::get<1>(instance.param).name;
    });

// The restart closes the dialog, so the script has to open it again before it can look at a list.
// Beta was moved to the right before the restart; the empty right-hand list afterwards shows that
// the probe started afresh.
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
    // The script neither closes the dialog nor quits, so the second closing is the host's own
    // doing when the script runs out.
    EXPECT_EQ(run.count("probe: window destroyed"), 2)
        << "closed before the restart and at the end";
}

// Quitting, by script or by closing the host's window, ends every module before the
// process ends, and a plug-in's dialog left open is closed first.
TEST_P(Scripts, QuittingEndsEveryModule)
{
    TestTree tree;
    // The folder's name A comes back at the end of the recorder's line, which is what the checks
    // below look for.
    TestTree::installModule(joinPath(tree.startupPlugins(), "A"), builtModule("recorder"));
    installProbe(tree);
    const HostRun run = this->run(tree, "command 1057200\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.count("recorder: PluginEnd in A"), 1) << run.out.toStdString();
    // The position is checked by itself first: indexOf gives -1 for a text that is missing, and -1
    // would pass the comparison of order below.
    const int destroyed = run.out.indexOf("probe: window destroyed");
    EXPECT_GE(destroyed, 0) << run.out.toStdString();
    EXPECT_LT(destroyed, run.out.indexOf("recorder: PluginEnd in A"))
        << "the dialog closes before modules end";
}

// Each row: a script (or arguments) and the exit status and text it must give.
struct ExitCase {
    const char* name;
    // Not used when arguments are given, so those rows leave it empty.
    const char* script;
    QStringList arguments; // used instead of the tree's when not empty
    // In the rows below, 0 is a passing script or the help, 1 a line that failed while running,
    // and 2 a script or command line that could not be read or understood.
    int exitCode;
    const char* said; // in standard output or standard error
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes no front-end as a parameter, unlike the suites above: these rows run headless, apart from
// the one that asks for the help.
class ScriptExitStatus : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ScriptExitStatus, SaysWhatWentWrong)
{
    const ExitCase& c = GetParam();
    TestTree tree;
    installHello(tree);
    installProbe(tree);
    // An empty list of arguments means "use the tree", so a run of the host with no arguments at
    // all cannot be written as a row of this table. With arguments, the installed tree is not
    // passed to the host.
    const HostRun run = c.arguments.isEmpty() ? runHost(tree, c.script) : runHostWith(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE((run.out + run.err).contains(c.said))
        << "expected \"" << c.said << "\" in:\n"
        << run.out.toStdString() << run.err.toStdString();
}

// The byte-order mark is a literal of its own because a hex escape takes in as many hex digits as
// follow: joined to "expect", its last byte would swallow the e. In failedExpectation the blank
// line and the comment count as lines, which puts the failure at 3.
INSTANTIATE_TEST_SUITE_P(
    Runs, ScriptExitStatus,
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
    // The process has to die of the signal itself. A host that caught it, reported it and then
    // left by an ordinary exit would fail here.
    EXPECT_TRUE(run.crashed);
    EXPECT_TRUE(run.err.contains("r13host: fatal signal 11 (SIGSEGV) in "))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("crasher.cdl64")) << run.err.toStdString();
    // The hook's own line is counted, not the host's report. Two would mean that the chain ran
    // again for the same crash, none that it was skipped.
    EXPECT_EQ(run.err.count("crasher: hook called with: r13host: fatal signal 11"), 1)
        << run.err.toStdString();
}

} // namespace
} // namespace r13::test
