// Varnel in the r13host executable, driven by scripts as a user would drive it: real
// modules in the plug-in folders, so a restart shows which of them the host loads.

#include "support/HostRun.h"
#include "varnel/VarnelFixture.h"

#include "core/resources/DialogTexts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>

namespace r13::test {
namespace {

// Each module prints its marker when it starts, so the number of times a marker occurs in a run is
// the number of times that module was loaded. The restart marker also serves afterRestart as the
// point where the output is cut.
const char* const kHelloStarted = "Hello: started.";
const char* const kToolStarted = "recorder: PluginStart";
const char* const kRestarting = "r13host: restarting";

// Varnel in the start-up root; folder A (start-up root) holds Hello with its resources,
// folder B (user root) holds a second real module under the name tool.cdl64, which
// announces its start with kToolStarted.
struct TwoPlugIns {
    // Members are initialised in the order they are declared: a and b are built from tree, and
    // tool from b. Moving one above what it is built from would read an object that does not exist
    // yet.
    TestTree tree;
    NativePath a = joinPath(tree.startupPlugins(), "A");
    NativePath b = joinPath(tree.userPlugins(), "B");
    NativePath tool = joinPath(b, "tool.cdl64");

    TwoPlugIns()
    {
        installVarnel(tree);
        TestTree::installModule(a, helloModule(), helloResources());
        // The module is installed under its built name and then renamed, so that the scripts and
        // disk checks can rely on the fixed name tool.cdl64.
        const NativePath copied = TestTree::installModule(b, builtModule("recorder"));
        // ADD_FAILURE is used because a fatal ASSERT returns from its function, which GoogleTest
        // does not allow in a constructor. The test body therefore still runs after a failed
        // rename, with the failure already recorded.
        if (std::rename(copied.c_str(), tool.c_str()) != 0)
            ADD_FAILURE() << "cannot rename " << copied;
    }

    // Every file of both start-up folders (the script itself lies beside them).
    std::vector<NativePath> disk() const
    {
        // The paths are relative to their root, so those of the user root get the prefix "user"; a
        // file of the same relative name in both roots stays two distinct entries. Only names are
        // gathered, which is enough to notice a commit, since a commit renames files.
        std::vector<NativePath> files = TestTree::files(tree.startup());
        for (const NativePath& file : TestTree::files(tree.user()))
            files.push_back(joinPath("user", file));
        return files;
    }
};

std::string shown(const HostRun& run)
{
    return (run.out + run.err).toStdString();
}

// Standard output after the restart line (empty when there was none).
QString afterRestart(const HostRun& run)
{
    // The slice starts with the restart line itself. An empty result passes any check that some
    // text is absent, so a test using it also has to check that the restart took place.
    const qsizetype at = run.out.indexOf(QLatin1String(kRestarting));
    return at < 0 ? QString() : run.out.mid(at);
}

TEST(VarnelScripts, DeactivatingCommittingAndRestartingUnloadsThePlugIn)
{
    TwoPlugIns plugins;
    // Rows are selected by position from 0, so row 1 is B. An answer stands before the press that
    // raises its question. Varnel lies in the start-up root too, yet the expected rows do not
    // include it. The lines after IDC_RESTART work on the dialog of the restarted host, whose rows
    // come from the renamed files.
    const HostRun run = runHost(plugins.tree, R"(
expect console "Hello: started."
expect console "recorder: PluginStart"
command 1027318
expect rows IDC_ACTIVE_LIST "A" "B"
expect rows IDC_INACTIVE_LIST
select IDC_ACTIVE_LIST 1
press IDC_DEACTIVATE_SELECTED
expect rows IDC_ACTIVE_LIST "A"
expect rows IDC_INACTIVE_LIST "B"
answer yes
press IDC_COMMIT
expect rows IDC_ACTIVE_LIST "A"
expect rows IDC_INACTIVE_LIST "B"
answer yes
press IDC_RESTART
expect console "Hello: started."
command 1027318
expect rows IDC_ACTIVE_LIST "A"
expect rows IDC_INACTIVE_LIST "B"
quit
)");
    EXPECT_EQ(run.exitCode, 0) << shown(run);
    EXPECT_FALSE(TestTree::exists(plugins.tool));
    EXPECT_TRUE(TestTree::exists(plugins.tool + "_DEACT"));
    EXPECT_EQ(run.count(kRestarting), 1) << shown(run);
    EXPECT_EQ(run.count(kHelloStarted), 2) << "A is loaded before and after the restart";
    EXPECT_EQ(run.count(kToolStarted), 1) << "B is loaded before the restart only";
    // A count of one does not tell on which side of the restart the start happened; the slice
    // does. Hello has to appear in it and the recorder must not.
    const QString after = afterRestart(run);
    EXPECT_TRUE(after.contains(kHelloStarted)) << shown(run);
    EXPECT_FALSE(after.contains(kToolStarted)) << shown(run);
    EXPECT_FALSE(after.contains("tool.cdl64")) << "the load report does not name it:\n"
                                               << shown(run);
}

TEST(VarnelScripts, ARestartWithUncommittedMovesLeavesTheDiskAsItWas)
{
    TwoPlugIns plugins;
    // Taken after the constructor has installed the modules and before the host runs, so any
    // rename made by the run shows up as a difference.
    const std::vector<NativePath> disk = plugins.disk();
    // Both folders are moved but IDC_COMMIT is never pressed. The moves exist only in the dialog,
    // so after the restart a new scan finds both folders active again.
    const HostRun run = runHost(plugins.tree, R"(
command 1027318
select IDC_ACTIVE_LIST 0 1
press IDC_DEACTIVATE_SELECTED
expect rows IDC_INACTIVE_LIST "A" "B"
answer yes
menu IDM_RESTART
command 1027318
expect rows IDC_ACTIVE_LIST "A" "B"
expect rows IDC_INACTIVE_LIST
quit
)");
    EXPECT_EQ(run.exitCode, 0) << shown(run);
    EXPECT_EQ(run.count(kRestarting), 1) << shown(run);
    EXPECT_EQ(plugins.disk(), disk);
    EXPECT_EQ(run.count(kToolStarted), 2) << "B is still loaded after the restart";
    EXPECT_EQ(run.count(kHelloStarted), 2);
}

TEST(VarnelScripts, ACommitAnsweredNoLeavesTheDiskAndTheRowsAlone)
{
    TwoPlugIns plugins;
    const std::vector<NativePath> disk = plugins.disk();
    // Answering No keeps the staged move: B stays in the inactive list. Only the rescan drops it,
    // by building the lists from the unchanged disk.
    const HostRun run = runHost(plugins.tree, R"(
command 1027318
select IDC_ACTIVE_LIST 1
press IDC_DEACTIVATE_SELECTED
answer no
press IDC_COMMIT
expect rows IDC_ACTIVE_LIST "A"
expect rows IDC_INACTIVE_LIST "B"
menu IDM_RESCAN
expect rows IDC_ACTIVE_LIST "A" "B"
expect rows IDC_INACTIVE_LIST
quit
)");
    EXPECT_EQ(run.exitCode, 0) << shown(run);
    EXPECT_EQ(plugins.disk(), disk);
    EXPECT_EQ(run.count(kRestarting), 0);
}

// The dialog's title as its English string table gives it (a text without escapes).
QString englishTitle()
{
    QFile file(QFile::decodeName(joinPath(varnelResources(), "strings_en/strings.txt").c_str()));
    // An unreadable file and a missing title both give an empty string, which the caller has to
    // reject before building its expected text.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        // The space at the end of the prefix keeps a longer symbol that begins the same way from
        // matching. Split at the quotes, field 0 is the symbol and field 1 the text between the
        // first two quotes.
        if (line.startsWith(QLatin1String("IDS_DIALOG_TITLE ")))
            return line.section(u'"', 1, 1);
    }
    return QString();
}

TEST(VarnelScripts, DumpShowsBothListViewsWithTheirRows)
{
    TwoPlugIns plugins;
    // One file with the _DEACT suffix is enough to make C an inactive folder, so the second list
    // has a row to dump.
    writeFiles(joinPath(plugins.tree.userPlugins(), "C"), {"c.pyp_DEACT"});
    const HostRun run = runHost(plugins.tree, "command 1027318\n"
                                              "select IDC_ACTIVE_LIST 1\n"
                                              "dump\n");
    EXPECT_EQ(run.exitCode, 0) << shown(run);
    const QString title = englishTitle();
    ASSERT_FALSE(title.isEmpty());
    // Ids count from 0 in each list separately, so A and C both have id 0. The header says "rows"
    // for two and "row" for one.
    const QStringList expected = {
        "dialog \"" + title + "\" (plug-in 1027318)",
        "  list view 10003 IDC_ACTIVE_LIST: 2 rows",
        "    0: id 0 \"A\"",
        "    1: id 1 \"B\" selected",
        "  list view 10006 IDC_INACTIVE_LIST: 1 row",
        "    0: id 0 \"C\"",
    };
    const QStringList lines = run.out.split('\n');
    const qsizetype at = lines.indexOf(expected.front());
    // Fatal, because without the title line there is no position from which to compare the rest.
    ASSERT_GE(at, 0) << shown(run);
    EXPECT_EQ(lines.mid(at, expected.size()).join('\n').toStdString(),
              expected.join('\n').toStdString());
}

// Headless, the dialog's texts are those of the host's language too, as dump shows them: each
// button's caption and tooltip from the language's dialog texts, the title from its strings.
TEST(VarnelScripts, DumpShowsTheGadgetsTextsInTheHostsLanguage)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        TestTree tree;
        installVarnel(tree);
        const HostRun run = runHost(tree, "command 1027318\ndump\n", {"--lang", language});
        EXPECT_EQ(run.exitCode, 0) << shown(run);

        const NativePath file = joinPath(varnelResources(), std::string("strings_") + language +
                                                                "/dialogs/DLG_VRN.txt");
        QString error;
        const std::optional<DialogTexts> texts = DialogTexts::parse(
            QByteArray::fromStdString(TestTree::read(file)), QString::fromStdString(file), &error);
        ASSERT_TRUE(texts) << error.toStdString();
        // The first entry with this object and property wins. An empty result means there is none:
        // allowed for a tooltip, whose part is then left out, but a failure for a caption.
        const auto textOf = [&](const QString& object, const char* property) {
            for (const DialogTexts::Entry& entry : texts->entries()) {
                if (entry.object == object && entry.property == QLatin1String(property))
                    return entry.text;
            }
            return QString();
        };
        QStringList expected{"dialog \"" + varnelStrings(language).value("IDS_DIALOG_TITLE") +
                             "\" (plug-in 1027318)"};
        // The order of the ids matters, since the dump is compared as one joined text.
        for (const int32_t button :
             {IDC_DEACTIVATE_SELECTED, IDC_ACTIVATE_SELECTED, IDC_COMMIT, IDC_RESTART, IDC_CLOSE}) {
            const QString symbol = varnelSymbolName(button);
            const QString tip = textOf(symbol, "toolTip");
            ASSERT_FALSE(textOf(symbol, "text").isEmpty()) << symbol.toStdString();
            // The last three values go in through a single arg call, which replaces them in one
            // pass, so a percent sign with a digit in a caption is not taken for a placeholder.
            expected << QStringLiteral("  gadget %1 %2: \"%3\"%4")
                            .arg(button)
                            .arg(symbol, textOf(symbol, "text"),
                                 tip.isEmpty() ? QString() : " tooltip \"" + tip + "\"");
        }
        // Keeps the title and gadget lines only; the list view lines and the rest of the output
        // are dropped.
        QStringList dumped;
        for (const QString& line : run.out.split('\n')) {
            if (line.startsWith("dialog ") || line.startsWith("  gadget "))
                dumped << line;
        }
        EXPECT_EQ(dumped.join('\n').toStdString(), expected.join('\n').toStdString());
    }
}

// The tour the demo runs, in both front-ends, on a copy of the staged plug-in roots: Light
// Rig is deactivated, committed and gone after the restart; off screen, the desktop writes
// a picture of every step.
TEST(VarnelScripts, TheDemoTourRunsOnTheStagedTreeInBothFrontEnds)
{
    const QStringList shots{"tour-1-opened.png",    "tour-2-selected.png",
                            "tour-3-staged.png",    "tour-4-committed.png",
                            "tour-5-restarted.png", "tour-6-light-rig-gone.png"};
    for (const FrontEndKind kind : {FrontEndKind::Headless, FrontEndKind::Desktop}) {
        SCOPED_TRACE(kind == FrontEndKind::Desktop ? "desktop" : "headless");
        TestTree tree;
        // The tour commits, which renames files, so it works on a copy and each front-end starts
        // from the same unrenamed tree.
        TestTree::copyFolder(joinPath(stageDir(), "startup/plugins"), tree.startupPlugins());
        TestTree::copyFolder(joinPath(stageDir(), "user/plugins"), tree.userPlugins());
        const NativePath lightRig = joinPath(tree.userPlugins(), "Light Rig/LightRig.cdl64");
        // Makes sure the module starts under its active name; otherwise finding the _DEACT name
        // later would not prove that the tour renamed it.
        ASSERT_TRUE(TestTree::exists(lightRig));
        const QString shotFolder = QFile::decodeName(tree.base().c_str());
        const HostRun run = runHostOn(
            kind, tree, QString(),
            {"--script", QFile::decodeName(joinPath(sourceDir(), "demo/tour.r13script").c_str())},
            shotFolder);
        EXPECT_EQ(run.exitCode, 0) << shown(run);
        EXPECT_TRUE(TestTree::exists(lightRig + "_DEACT")) << shown(run);
        EXPECT_EQ(run.count("Light Rig: started."), 1) << "loaded before the restart only:\n"
                                                       << shown(run);
        for (const QString& shot : shots) {
            // QImage is null when the file is missing or cannot be decoded, so one load serves
            // both front-ends: headless expects null, the desktop a real picture.
            const QImage picture(QDir(shotFolder).filePath(shot));
            if (kind == FrontEndKind::Headless) {
                EXPECT_TRUE(picture.isNull()) << "headless draws no pixels: " << shot.toStdString();
            } else {
                EXPECT_FALSE(picture.isNull()) << "no picture " << shot.toStdString();
                EXPECT_GT(picture.width(), 300) << shot.toStdString();
            }
        }
    }
}

} // namespace
} // namespace r13::test
