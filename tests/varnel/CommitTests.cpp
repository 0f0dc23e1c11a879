// The commit: renaming the files of every listed folder after the list it stands in.

#include "cases/VarnelCases.h"
#include "varnel/VarnelFixture.h"

#include "core/files/FileOps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace r13::test {
namespace {

using Files = std::vector<NativePath>;

// Keeps a temporary plug-in tree and the host with Varnel loaded, so a test reads as: write
// folders, open(), stage moves with select() and send(), commit(), then compare the names on disk
// and the rows of both lists. The staged moves live in the dialog's lists alone until commit()
// confirms them. Tests that need a fresh tree per table row or per direction build their own
// TestTree and harness instead.
class VarnelCommit : public ::testing::Test {
protected:
    // Folders belong on disk before this call, because opening fills the lists from a scan. One
    // written later shows up only after a rescan or a commit, as the folder New does further down.
    // Harness options must be set before it too, since start() runs here.
    void open()
    {
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
    }
    // The yes is queued before the command is sent, because the question is asked while send()
    // runs. The check for an empty queue proves that the question really came; a leftover answer
    // would otherwise be given to some later question.
    void commit()
    {
        varnel.answer(true);
        varnel.send(IDC_COMMIT);
        EXPECT_TRUE(varnel.host().boxes().scriptedAnswers().empty())
            << "the commit asked its question";
    }
    // Names come back relative to the folder and include those in sub-folders, such as
    // sub/s.cdl64. The vectors are compared in order, so expected names stand in byte order:
    // "Varnel helper.cdl64" before "deep Varnel stuff/x/x.pyp", because upper case sorts before
    // lower case.
    Files files(const NativePath& folder) { return TestTree::files(folder); }
    NativePath user(const char* path) { return joinPath(tree.userPlugins(), path); }

    // Must stay declared before varnel: members are constructed in order of declaration, and the
    // harness is built from this tree. In reverse order the tree is also destroyed last.
    TestTree tree;
    VarnelHarness varnel{tree};
};

// A rename by link and unlink that was stopped between its steps (on a file system without
// RENAME_NOREPLACE) left tool.cdl64 and tool.cdl64_DEACT as one file. The folder is not a
// clash for ever after: the next commit finishes the rename, either way.
TEST(VarnelCommitAfterAStop, FinishesARenameThatWasStoppedHalfway)
{
    for (const bool deactivate : {true, false}) {
        SCOPED_TRACE(deactivate ? "deactivated" : "activated");
        TestTree tree;
        const NativePath folder = joinPath(tree.userPlugins(), "Half");
        TestTree::write(joinPath(folder, "tool.cdl64"), "the module's bytes");
        // A hard link gives the same file a second name, which is the state described above. A
        // commit that looked only at whether the new name exists would take this for the clash of
        // two different files, tested further down.
        ASSERT_EQ(::link(joinPath(folder, "tool.cdl64").c_str(),
                         joinPath(folder, "tool.cdl64_DEACT").c_str()),
                  0);
        VarnelHarness varnel(tree);
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
        // The command puts Half into the wanted list wherever the scan placed it, so both
        // directions start from the same pair of names.
        varnel.send(deactivate ? IDM_DEACTIVATE_ALL : IDM_ACTIVATE_ALL);
        varnel.answer(true);
        varnel.send(IDC_COMMIT);
        const NativePath kept = deactivate ? "tool.cdl64_DEACT" : "tool.cdl64";
        // Exactly one name may be left. The read that follows guards the other danger: if both
        // links were removed, the bytes would be gone as well.
        EXPECT_EQ(TestTree::files(folder), Files({kept}));
        EXPECT_EQ(TestTree::read(joinPath(folder, kept)), "the module's bytes");
        EXPECT_EQ(varnel.rows(deactivate ? IDC_INACTIVE_LIST : IDC_ACTIVE_LIST),
                  QStringList({"Half"}));
    }
}

// One commit works in both directions: A is deactivated while B is activated. Around the
// qualifying files lie names that must stay: readme.txt has no plug-in suffix, old.cdl64_DEACT and
// keep.cdl64 already have the state of their list, and x.cdl64_DEACT_DEACT carries the mark twice.
// The file in sub stays too, because sub is a listed folder of its own and was not moved.
TEST_F(VarnelCommit, RenamesEveryQualifyingFileLyingDirectlyInEachListedFolder)
{
    writeFiles(user("A"),
               {"a.cdl64", "b.pyp", "c.COF", "a.b.pyp", "readme.txt", "old.cdl64_DEACT"});
    writeFiles(user("A/sub"), {"s.cdl64"});
    writeFiles(user("B"),
               {"tool.pyp_DEACT", "a.b.pype_DEACT", "keep.cdl64", "x.cdl64_DEACT_DEACT"});
    // Known contents let the check after the commit tell a renamed file from a new one made under
    // the new name.
    TestTree::write(user("A/a.cdl64"), "the module's bytes");
    open();
    // A sub-folder is listed before its parent, so A is row 1 here. The selection below relies on
    // that.
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"sub", "A"}));
    ASSERT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"B"}));

    varnel.select(IDC_ACTIVE_LIST, {1});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    // Row 0 is still B although A has just arrived in this list: a moved row is appended, so the
    // list now reads B, A.
    varnel.select(IDC_INACTIVE_LIST, {0});
    varnel.send(IDC_ACTIVATE_SELECTED);
    commit();

    // The suffix keeps its case and a name with several dots keeps its inner part.
    EXPECT_EQ(files(user("A")),
              Files({"a.b.pyp_DEACT", "a.cdl64_DEACT", "b.pyp_DEACT", "c.COF_DEACT",
                     "old.cdl64_DEACT", "readme.txt", "sub/s.cdl64"}));
    EXPECT_EQ(files(user("B")),
              Files({"a.b.pype", "keep.cdl64", "tool.pyp", "x.cdl64_DEACT_DEACT"}));
    EXPECT_EQ(TestTree::read(user("A/a.cdl64_DEACT")), "the module's bytes");
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"sub", "B"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"A"}));

    // Committing again renames nothing; moving back restores every name exactly.
    const Files afterFirst = files(tree.base());
    commit();
    EXPECT_EQ(files(tree.base()), afterFirst);
    // The three moves cancel out to "everything active" and touch no file; only the list a folder
    // stands in at the commit counts. That is also why old.cdl64, which was deactivated before the
    // test began, loses its mark here along with the rest.
    varnel.send(IDM_ACTIVATE_ALL);
    varnel.send(IDM_DEACTIVATE_ALL);
    varnel.send(IDM_ACTIVATE_ALL);
    commit();
    EXPECT_EQ(files(user("A")), Files({"a.b.pyp", "a.cdl64", "b.pyp", "c.COF", "old.cdl64",
                                       "readme.txt", "sub/s.cdl64"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList());
}

// The names a commit gives, as the same table states them for every platform.
TEST(VarnelCommitNames, EachFileGetsTheNameItsMoveGivesIt)
{
    // Each row gets its own tree with a single file, so the whole listing of F can be compared
    // with the one expected name.
    for (const cases::Rename& c : cases::kRenames) {
        SCOPED_TRACE(c.before);
        TestTree tree;
        const NativePath folder = joinPath(tree.userPlugins(), "F");
        writeFiles(folder, {c.before});
        VarnelHarness varnel(tree);
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
        varnel.send(c.deactivate ? IDM_DEACTIVATE_ALL : IDM_ACTIVATE_ALL);
        varnel.answer(true);
        varnel.send(IDC_COMMIT);
        EXPECT_EQ(TestTree::files(folder), Files({c.after}));
        EXPECT_EQ(varnel.rows(c.deactivate ? IDC_INACTIVE_LIST : IDC_ACTIVE_LIST),
                  QStringList({"F"}));
    }
}

// Names as a Mac may list them, decomposed or composed: listed and renamed by their bytes.
TEST(VarnelCommitNames, AFolderOfUnicodeNamesIsListedAndRenamedByItsBytes)
{
    for (const cases::NamedFolder& c : cases::kNamedFolders) {
        SCOPED_TRACE(c.files[0]);
        TestTree tree;
        const NativePath folder = joinPath(tree.userPlugins(), c.folder);
        Files after;
        // A row holds up to two files; a null slot is left out. The slots before and after the
        // move are tested separately, so each side may fill a different number of them.
        for (int i = 0; i < 2; ++i) {
            if (c.files[i])
                writeFiles(folder, {c.files[i]});
            if (c.after[i])
                after.push_back(c.after[i]);
        }
        VarnelHarness varnel(tree);
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
        // The row is compared as text and the files as bytes. QString equality compares code units
        // without normalizing, so a decomposed name shown in composed form would fail here.
        const QStringList row({QString::fromUtf8(c.folder)});
        EXPECT_EQ(varnel.rows(c.deactivate ? IDC_ACTIVE_LIST : IDC_INACTIVE_LIST), row);
        varnel.send(c.deactivate ? IDM_DEACTIVATE_ALL : IDM_ACTIVATE_ALL);
        varnel.answer(true);
        varnel.send(IDC_COMMIT);
        Files found = TestTree::files(folder);
        // Only the names found are sorted. The expected ones are taken as the table gives them, so
        // a row with two names must hold them in ascending byte order.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, after);
        EXPECT_EQ(varnel.rows(c.deactivate ? IDC_INACTIVE_LIST : IDC_ACTIVE_LIST), row);
        EXPECT_EQ(varnel.rows(c.deactivate ? IDC_ACTIVE_LIST : IDC_INACTIVE_LIST), QStringList());
    }
}

// Nothing is moved, yet the commit still brings each folder in line with its list. Mixed is listed
// as active because of a.cdl64, so b.pyp_DEACT and c.cob_DEACT lose their mark. Off and On already
// match their lists and keep their names.
TEST_F(VarnelCommit, WithoutStagedMovesOnlyMixedFoldersChangeAndBecomeUniform)
{
    writeFiles(user("Mixed"), {"a.cdl64", "b.pyp_DEACT", "c.cob_DEACT"});
    writeFiles(user("Off"), {"a.pyp_DEACT", "b.cdl_DEACT"});
    writeFiles(user("On"), {"a.pyp", "b.cdl"});
    open();
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"Mixed", "On"}));
    commit();
    EXPECT_EQ(files(user("Mixed")), Files({"a.cdl64", "b.pyp", "c.cob"}));
    EXPECT_EQ(files(user("Off")), Files({"a.pyp_DEACT", "b.cdl_DEACT"}));
    EXPECT_EQ(files(user("On")), Files({"a.pyp", "b.cdl"}));
}

// The word is placed at three levels: in the listed folder, in a file's own name and in a folder
// higher up the path. other.cdl64 lies beside a spared file and is renamed, so the rule works per
// file path and does not spare the whole of Tools.
TEST_F(VarnelCommit, NeverRenamesAFileWhosePathHoldsVarnel)
{
    writeFiles(user("Varnel R13"), {"v.cdl64"});
    writeFiles(user("Tools"), {"Varnel helper.cdl64", "other.cdl64"});
    writeFiles(user("Tools/deep Varnel stuff/x"), {"x.pyp"});
    open();
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"x", "Tools", "Varnel R13"}));
    varnel.send(IDM_DEACTIVATE_ALL);
    commit();
    EXPECT_EQ(files(user("Varnel R13")), Files({"v.cdl64"}));
    EXPECT_EQ(files(user("Tools")),
              Files({"Varnel helper.cdl64", "deep Varnel stuff/x/x.pyp", "other.cdl64_DEACT"}));
    // Rebuilt as the disk has them: the spared folders are active again, and Tools goes by
    // its first qualifying file, other.cdl64_DEACT.
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"x", "Varnel R13"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"Tools"}));
}

// The mark is found in the bytes around it whatever they are: after a sequence that is cut
// short, in a folder or a name that is not text, and next to a name that is renamed.
TEST_F(VarnelCommit, VarnelIsFoundInPathsThatAreNotText)
{
    // \xe2\x84 opens a three-byte UTF-8 sequence whose last byte is missing. A decoder that took
    // the V for that byte would lose the word. In these literals a hex escape swallows all hex
    // digits after it, so the next character must not be one of 0-9 or a-f.
    writeFiles(user("Cut \xe2\x84Varnel"), {"v.cdl64"});
    // The third name is the near miss: a stray byte stands between "Varne" and "l". If undecodable
    // bytes were dropped before the search, it would read as Varnel and be spared; here it must be
    // renamed.
    writeFiles(user("Odd \xff"), {"\xc3Varnel.cdl64", "\xc3.cdl64", "Varne\xc3l.pyp"});
    open();
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST).size(), 2);
    varnel.send(IDM_DEACTIVATE_ALL);
    commit();
    EXPECT_EQ(files(user("Cut \xe2\x84Varnel")), Files({"v.cdl64"}));
    EXPECT_EQ(files(user("Odd \xff")),
              Files({"Varne\xc3l.pyp_DEACT", "\xc3.cdl64_DEACT", "\xc3Varnel.cdl64"}));
}

TEST(VarnelCommitRoot, NothingUnderARootWhosePathHoldsVarnelIsRenamed)
{
    TestTree tree;
    // The word stands above the plug-in folder, not in P or its file, so this shows that the full
    // path is searched and not just the part below the root.
    const NativePath startup = joinPath(tree.base(), "Varnel host/startup");
    writeFiles(joinPath(startup, "plugins/P"), {"p.cdl64"});
    TestTree::installModule(joinPath(startup, "plugins/Varnel"), varnelModule(), varnelResources());
    VarnelHarness varnel(tree, false);
    // Must be set before start(), so that the host runs with this folder as its startup folder.
    varnel.options.startupFolder = startup;
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"P"}));
    varnel.send(IDM_DEACTIVATE_ALL);
    varnel.answer(true);
    varnel.send(IDC_COMMIT);
    EXPECT_EQ(TestTree::files(joinPath(startup, "plugins/P")), Files({"p.cdl64"}));
}

// Clashes are set up in both directions: Both stays active and cannot free x.cdl_DEACT of its
// mark, while Off is moved and cannot give z.cof one. Each of them also holds a file without a
// clash, y.pyp_DEACT and zz.cdl64, whose rename shows that a refusal stops neither the folder nor
// the commit.
TEST_F(VarnelCommit, AnExistingNewNameIsNeverOverwrittenAndTheCommitGoesOn)
{
    // x.cdl_DEACT cannot become x.cdl, which exists: both stay, byte for byte.
    TestTree::write(user("Both/x.cdl"), "active copy");
    TestTree::write(user("Both/x.cdl_DEACT"), "deactivated copy");
    writeFiles(user("Both"), {"y.pyp_DEACT"});
    TestTree::write(user("Off/z.cof"), "z");
    TestTree::write(user("Off/z.cof_DEACT"), "old z");
    writeFiles(user("Off"), {"zz.cdl64"});
    writeFiles(user("Later"), {"l.pyp"});
    open();
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"Both", "Later", "Off"}));
    varnel.select(IDC_ACTIVE_LIST, {1, 2});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    // Taken right before the commit, so that the lines compared below are those it printed and not
    // those from loading or opening.
    const int linesBefore = varnel.lines().size();
    commit();
    EXPECT_EQ(files(user("Both")), Files({"x.cdl", "x.cdl_DEACT", "y.pyp"}));
    EXPECT_EQ(TestTree::read(user("Both/x.cdl")), "active copy");
    EXPECT_EQ(TestTree::read(user("Both/x.cdl_DEACT")), "deactivated copy");
    EXPECT_EQ(files(user("Off")), Files({"z.cof", "z.cof_DEACT", "zz.cdl64_DEACT"}));
    EXPECT_EQ(TestTree::read(user("Off/z.cof")), "z");
    EXPECT_EQ(TestTree::read(user("Off/z.cof_DEACT")), "old z");
    EXPECT_EQ(files(user("Later")), Files({"l.pyp_DEACT"}));
    // Varnel skips a refused rename without a word; the host, which refused it, says so.
    const QStringList printed = varnel.lines().mid(linesBefore);
    EXPECT_EQ(pluginLines(printed), QStringList());
    const QString both = pathToText(user("Both")), off = pathToText(user("Off"));
    // Deactivation runs first.
    EXPECT_EQ(
        printed.join('\n').toStdString(),
        QStringList({"r13host: rename refused: " + off + "/z.cof (to z.cof_DEACT: File exists)",
                     "r13host: rename refused: " + both + "/x.cdl_DEACT (to x.cdl: File exists)"})
            .join('\n')
            .toStdString());
    // Rebuilt from disk: Off's first qualifying file is a plug-in file again.
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"Both", "Off"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"Later"}));
}

// Thousands of refusals in one commit cost the console a screenful: the first ones get their
// line, the rest one summary when the commit's call ends; the next commit counts anew.
TEST(VarnelCommitRefusals, ALongRunOfRefusedRenamesEndsInOneSummaryLinePerCommit)
{
    struct Round {
        int folders;
        const char* summary; // the line that counts the refusals beyond the first, if any
    };
    // The limit is 20 lines per commit. With 25 folders, 20 lines and "5 more" appear; with
    // exactly 20 there is no summary; 21 checks the singular; 1021 leaves 1001, which also shows
    // that the number is written without a separator.
    for (const Round round : {Round{25, "\u2026 and 5 more renames refused"}, Round{20, nullptr},
                              Round{21, "\u2026 and 1 more rename refused"},
                              Round{1021, "\u2026 and 1001 more renames refused"}}) {
        SCOPED_TRACE(round.folders);
        TestTree fresh;
        VarnelHarness harness(fresh);
        for (int i = 0; i < round.folders; ++i) {
            const NativePath folder =
                joinPath(fresh.userPlugins(), "P" + std::to_string(10000 + i));
            writeFiles(folder, {"t.cdl64", "t.cdl64_DEACT"});
        }
        harness.start();
        ASSERT_NE(harness.open(), nullptr);
        // A refused rename leaves both files in place, so the second commit meets the same
        // clashes. Its output must be identical, which fails if the count of refusals carries over
        // from the first.
        for (int commit = 0; commit < 2; ++commit) {
            SCOPED_TRACE(commit);
            // Every folder deactivated: each t.cdl64 meets its t.cdl64_DEACT.
            harness.send(IDM_DEACTIVATE_ALL);
            const int before = harness.lines().size();
            harness.answer(true);
            harness.send(IDC_COMMIT);
            const QStringList printed = harness.lines().mid(before);
            const int shown = std::min(round.folders, 20);
            ASSERT_EQ(printed.size(), shown + (round.summary ? 1 : 0))
                << printed.join('\n').toStdString();
            for (int i = 0; i < shown; ++i) {
                const QString folder =
                    pathToText(joinPath(fresh.userPlugins(), "P" + std::to_string(10000 + i)));
                EXPECT_EQ(printed[i], "r13host: rename refused: " + folder +
                                          "/t.cdl64 (to t.cdl64_DEACT: File exists)");
            }
            if (round.summary) {
                EXPECT_EQ(printed.last().toStdString(), std::string("r13host: ") + round.summary);
            }
        }
    }
}

// The user folder is set to the startup folder, so the same A is scanned twice and gets two rows.
// Only the second is deactivated. As deactivation runs first, a.cdl64 gains the mark and the
// activation takes it off again, together with the one on b.pyp_DEACT.
TEST_F(VarnelCommit, AFolderInBothListsEndsActive)
{
    writeFiles(joinPath(tree.startupPlugins(), "A"), {"a.cdl64", "b.pyp_DEACT"});
    varnel.options.userFolder = tree.startup();
    open();
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A", "A"}));
    varnel.select(IDC_ACTIVE_LIST, {1});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    commit();
    EXPECT_EQ(files(joinPath(tree.startupPlugins(), "A")), Files({"a.cdl64", "b.pyp"}));
}

// Row 1 is the parent A, as the sub-folder is listed first. s.cdl64 must keep its name: the commit
// handles the files directly in a listed folder and does not descend.
TEST_F(VarnelCommit, OnlyTheMovedFolderChangesNotItsPlugInSubFolder)
{
    writeFiles(user("A"), {"a.cdl64"});
    writeFiles(user("A/sub"), {"s.cdl64"});
    open();
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"sub", "A"}));
    varnel.select(IDC_ACTIVE_LIST, {1});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    commit();
    EXPECT_EQ(files(user("A")), Files({"a.cdl64_DEACT", "sub/s.cdl64"}));
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"sub"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"A"}));
}

TEST_F(VarnelCommit, NamesThatAreNotTextSurviveByteForByte)
{
    // \xff and \xfe occur in no valid UTF-8 text, and \xc3\x28 is a lead byte without its
    // continuation byte. The plug.pyp name starts with a valid four-byte character. Passing such
    // paths through text and back could replace bytes, and the rename would then miss the file or
    // change its name.
    const NativePath folder = user("Bytes \xff\xfe");
    writeFiles(folder, {"\xc3\x28tool.cdl64", "\xf0\x9f\x94\x8c plug.pyp"});
    open();
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST).size(), 1);
    varnel.send(IDM_DEACTIVATE_ALL);
    commit();
    EXPECT_EQ(files(folder),
              Files({"\xc3\x28tool.cdl64_DEACT", "\xf0\x9f\x94\x8c plug.pyp_DEACT"}));
    varnel.send(IDM_ACTIVATE_ALL);
    commit();
    EXPECT_EQ(files(folder), Files({"\xc3\x28tool.cdl64", "\xf0\x9f\x94\x8c plug.pyp"}));
}

TEST_F(VarnelCommit, AFolderGoneSinceTheScanIsSkippedAndEmptyListsStillRebuild)
{
    writeFiles(user("Gone"), {"g.cdl64"});
    writeFiles(user("Stays"), {"s.cdl64"});
    open();
    varnel.send(IDM_DEACTIVATE_ALL);
    TestTree::write(user("Gone/g.cdl64"), ""); // still there for the moment
    // The path is put in single quotes for the shell, so it must not contain a single quote
    // itself.
    ASSERT_EQ(::system(("rm -rf '" + user("Gone") + "'").c_str()), 0);
    // This folder is in neither list when the commit starts. It can appear among the rows only if
    // the lists are read from disk again afterwards.
    writeFiles(user("New"), {"n.pyp"});
    commit();
    EXPECT_EQ(files(user("Stays")), Files({"s.cdl64_DEACT"}));
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"New"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"Stays"}));

    // Both lists empty: nothing to rename, and the lists are rebuilt from disk.
    ASSERT_EQ(::system(("rm -rf '" + tree.userPlugins() + "'").c_str()), 0);
    varnel.send(IDM_RESCAN);
    ASSERT_TRUE(varnel.rows(IDC_ACTIVE_LIST).isEmpty());
    writeFiles(user("Fresh"), {"f.cdl64"});
    // The question is asked even with nothing listed, as the helper checks. Fresh was written
    // after the rescan, so it takes no part in the renaming and just turns up in the rebuilt list.
    commit();
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"Fresh"}));
    EXPECT_EQ(files(user("Fresh")), Files({"f.cdl64"}));
}

} // namespace
} // namespace r13::test
