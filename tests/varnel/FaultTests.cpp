// Varnel when the host lets it down: allocations that fail, a banner picture that is
// missing, corrupt or cannot be allocated, listers that cannot be made or cannot read a
// folder, renames that are refused. Table entries are wrapped before start(); each wrapper
// keeps the host's own entry and calls it.

#include "varnel/VarnelFixture.h"

#include "core/files/FileOps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace r13::test {
namespace {

// ---------------------------------------------------------------- wrapped table entries

decltype(R13HostTable::lister_new) g_listerNew = nullptr;
bool g_failListers = false;

R13Lister* switchableListerNew()
{
    return g_failListers ? nullptr : g_listerNew();
}

decltype(R13HostTable::lister_init) g_listerInit = nullptr;
NativePath g_unreadableFolder;

// The unreadable folder is set to yield nothing, as the host's lister does for a folder it
// cannot read, so that no entries of an earlier folder linger in the lister.
r13_bool blockingListerInit(R13Lister* lister, const char* dir, int32_t length, int32_t flags)
{
    if (NativePath(dir, static_cast<size_t>(length)) == g_unreadableFolder) {
        g_listerInit(lister, "", 0, flags);
        return 0;
    }
    return g_listerInit(lister, dir, length, flags);
}

decltype(R13HostTable::file_rename) g_fileRename = nullptr;
int g_renameCalls = 0;
int g_refusedRename = 0; // the 1-based call that is refused; 0 for none

r13_bool countingFileRename(const char* from, int32_t fromLength, const char* to, int32_t toLength)
{
    if (++g_renameCalls == g_refusedRename)
        return 0;
    return g_fileRename(from, fromLength, to, toLength);
}

decltype(R13HostTable::bitmap_init) g_bitmapInit = nullptr;
int g_bitmapLoads = 0;

int32_t countingBitmapInit(R13Bitmap* bitmap, const char* path, int32_t length, int32_t frame)
{
    ++g_bitmapLoads;
    return g_bitmapInit(bitmap, path, length, frame);
}

R13Bitmap* failingBitmapNew()
{
    return nullptr;
}

void wrapListers(R13HostTable& table)
{
    g_failListers = false;
    g_listerNew = table.lister_new;
    table.lister_new = switchableListerNew;
}

void wrapRenames(R13HostTable& table, int refused)
{
    g_renameCalls = 0;
    g_refusedRename = refused;
    g_fileRename = table.file_rename;
    table.file_rename = countingFileRename;
}

// ----------------------------------------------------------------- failing allocations

// What one host run under a failing allocation left behind.
struct RunOutcome {
    bool failureInjected = false;
    bool registered = false;
    bool committed = false; // A's plug-in was deactivated and M's x.pyp reactivated
};

// The tree of the run: each file with the name it has when its folder flips. All three
// folders start active (M holds both kinds and lists by a.cdl64), so the staged move fills
// an empty inactive list, which allocates, and the commit renames in both passes.
struct PlannedFile {
    const char* path;
    const char* flipped;
};
const PlannedFile kRunFiles[] = {
    {"startup/plugins/A/tool.cdl64", "startup/plugins/A/tool.cdl64_DEACT"},
    {"startup/plugins/A/readme.txt", "startup/plugins/A/readme.txt"},
    {"startup/plugins/M/a.cdl64", "startup/plugins/M/a.cdl64_DEACT"},
    {"startup/plugins/M/x.pyp_DEACT", "startup/plugins/M/x.pyp"},
    {"user/plugins/U/u.cof", "user/plugins/U/u.cof_DEACT"},
};

// Start, open the dialog, deactivate the first active folder (A), commit with Yes, close
// and shut down, with the n-th allocation of the run failing (0: none).
RunOutcome runFailingAllocation(long long n)
{
    RunOutcome outcome;
    TestTree tree;
    for (const PlannedFile& file : kRunFiles)
        TestTree::write(joinPath(tree.base(), file.path));
    VarnelHarness varnel(tree);
    Host& host = varnel.host();
    host.allocator().failAt(n);
    varnel.start();

    outcome.registered = host.commands().find(kVarnelId) != nullptr;
    if (outcome.registered) {
        QString error;
        EXPECT_TRUE(host.invokeCommand(kVarnelId, &error)) << error.toStdString();
        if (DialogModel* dialog = varnel.dialog()) {
            // A failed allocation during the scan may leave the list short, even empty.
            ListViewModel* active = dialog->listView(IDC_ACTIVE_LIST);
            if (active && active->rowCount() > 0)
                active->setSelectedIds({active->rows().front().id});
            varnel.send(IDC_DEACTIVATE_SELECTED);
            varnel.answer(true);
            varnel.send(IDC_COMMIT);
            varnel.send(IDC_CLOSE);
        } else {
            ADD_FAILURE() << "the dialog did not open";
        }
    }
    varnel.harness().shutdown();

    outcome.failureInjected = host.allocator().failures() > 0;
    const Allocator& memory = host.allocator();
    EXPECT_EQ(memory.liveBlocks(), 0) << [&] {
        std::string sites;
        for (const std::string& site : memory.liveSites())
            sites += site + " ";
        return sites;
    }();
    EXPECT_EQ(memory.strayReleases(), 0);
    EXPECT_EQ(pluginLines(varnel.lines()),
              QStringList({outcome.registered ? kLoaded : kRefused, kBlank}));

    // No file is lost or renamed into a third name, whatever the commit got done.
    for (const PlannedFile& file : kRunFiles) {
        const bool original = TestTree::exists(joinPath(tree.base(), file.path));
        const bool flipped = TestTree::exists(joinPath(tree.base(), file.flipped));
        EXPECT_TRUE(original || flipped) << file.path << " is gone";
        EXPECT_TRUE(std::string(file.path) == file.flipped || !(original && flipped))
            << file.path << " exists under both names";
    }
    outcome.committed = TestTree::exists(joinPath(tree.base(), kRunFiles[0].flipped)) &&
                        TestTree::exists(joinPath(tree.base(), kRunFiles[3].flipped));
    return outcome;
}

TEST(VarnelFaults, EachAllocationFailingInTurnEndsCleanly)
{
    const long long kMostRuns = 5000; // far more allocations than one run makes
    long long n = 1;
    RunOutcome outcome;
    for (; n <= kMostRuns; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        outcome = runFailingAllocation(n);
        if (HasFailure() || !outcome.failureInjected)
            break;
    }
    ASSERT_FALSE(HasFailure());
    ASSERT_LE(n, kMostRuns) << "no run got through without a failed allocation";
    EXPECT_GT(n, 1) << "the run allocated nothing";
    // The run past the last allocation is a whole run that did its work.
    EXPECT_TRUE(outcome.registered);
    EXPECT_TRUE(outcome.committed);
}

// ------------------------------------------------------------------------------ banner

TEST(VarnelFaults, AnUnloadableBannerPrintsOneLinePerOpeningAndTheDialogStillWorks)
{
    for (const PictureFault& c : pictureFaults()) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        writeFiles(joinPath(tree.startupPlugins(), "A"), {"tool.cdl64"});
        writeFiles(joinPath(tree.startupPlugins(), "B"), {"x.pyp_DEACT"});
        VarnelHarness varnel(tree);
        const NativePath banner = joinPath(varnel.varnelFolder, "res/banner.tif");
        c.spoil(banner);
        varnel.start();

        Picture unused;
        const int code = varnel.host().imageDecoder()(banner, -1, unused);
        ASSERT_NE(code, R13_IMAGE_OK);
        const QString expected = QStringLiteral("Varnel: Error %1 in loading bitmap %2")
                                     .arg(code)
                                     .arg(pathToText(banner));
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE("opening " + std::to_string(opening));
            const int before = static_cast<int>(varnel.lines().size());
            DialogModel* dialog = varnel.open();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(pluginLines(varnel.harness().linesFrom(before)), QStringList({expected}));
            EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A"}));
            EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"B"}));
            for (const BitmapDraw& draw : dialog->userAreas[IDC_BANNER].lastDraw)
                EXPECT_TRUE(draw.source.isEmpty()) << "a picture was drawn";
            varnel.send(IDC_CLOSE);
        }
    }
}

TEST(VarnelFaults, WithNoBitmapObjectTheBannerPrintsAndDrawsNothing)
{
    TestTree tree;
    writeFiles(joinPath(tree.startupPlugins(), "A"), {"tool.cdl64"});
    VarnelHarness varnel(tree);
    // With the picture gone, any attempt to load it would show on the console.
    ASSERT_EQ(std::remove(joinPath(varnel.varnelFolder, "res/banner.tif").c_str()), 0);
    varnel.table().bitmap_new = failingBitmapNew;
    varnel.start();
    ASSERT_NE(varnel.host().commands().find(kVarnelId), nullptr);

    DialogModel* dialog = varnel.open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A"}));
    UserAreaModel& area = dialog->userAreas[IDC_BANNER];
    ASSERT_NE(area.object, nullptr) << "the banner is not attached";
    EXPECT_TRUE(area.lastDraw.empty());
    varnel.host().dialogs().drawUserArea(*dialog, IDC_BANNER);
    EXPECT_TRUE(area.lastDraw.empty());
    EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
}

TEST(VarnelFaults, TheBannerDrawsTheWholePictureIntoTheWholeArea)
{
    TestTree tree;
    VarnelHarness varnel(tree);
    g_bitmapLoads = 0;
    g_bitmapInit = varnel.table().bitmap_init;
    varnel.table().bitmap_init = countingBitmapInit;
    varnel.start();
    Picture picture;
    ASSERT_EQ(
        varnel.host().imageDecoder()(joinPath(varnel.varnelFolder, "res/banner.tif"), -1, picture),
        R13_IMAGE_OK);

    DialogModel* dialog = varnel.open();
    ASSERT_NE(dialog, nullptr);
    UserAreaModel& area = dialog->userAreas[IDC_BANNER];
    ASSERT_GT(area.width, 0);
    ASSERT_GT(area.height, 0);
    const QRect whole(0, 0, picture.width, picture.height);
    ASSERT_EQ(area.lastDraw.size(), 1u) << "the first draw, at opening";
    EXPECT_EQ(area.lastDraw[0].source, whole);
    EXPECT_EQ(area.lastDraw[0].destination, QRect(0, 0, area.width, area.height));
    EXPECT_EQ(area.lastDraw[0].mode, R13_DRAW_SMOOTH);
    EXPECT_EQ(area.lastDraw[0].bitmapWidth, picture.width);
    EXPECT_EQ(area.lastDraw[0].bitmapHeight, picture.height);
    const int loads = g_bitmapLoads;

    struct Size {
        int width, height;
    };
    for (const Size size : {Size{300, 50}, Size{700, 120}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        varnel.host().dialogs().resizeUserArea(*dialog, IDC_BANNER, size.width, size.height);
        varnel.host().dialogs().drawUserArea(*dialog, IDC_BANNER);
        ASSERT_EQ(area.lastDraw.size(), 1u);
        EXPECT_EQ(area.lastDraw[0].destination, QRect(0, 0, size.width, size.height));
        EXPECT_EQ(area.lastDraw[0].source, whole);
        EXPECT_EQ(area.lastDraw[0].mode, R13_DRAW_SMOOTH);
    }

    // A request for part of the area still repaints all of it.
    varnel.host().dialogs().drawUserArea(*dialog, IDC_BANNER, QRect(10, 5, 31, 16));
    ASSERT_EQ(area.lastDraw.size(), 1u);
    EXPECT_EQ(area.lastDraw[0].destination, QRect(0, 0, area.width, area.height));
    EXPECT_EQ(area.lastDraw[0].source, whole);
    EXPECT_EQ(g_bitmapLoads, loads) << "drawing or resizing reloaded the picture";
    EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
}

// ------------------------------------------------------------------------------ lister

TEST(VarnelFaults, WithoutAListerTheScanListsNothingAndTheCommitRenamesNothing)
{
    TestTree tree;
    const NativePath root = tree.startupPlugins();
    writeFiles(joinPath(root, "A"), {"tool.cdl64"});
    writeFiles(joinPath(root, "B"), {"x.pyp_DEACT"});
    VarnelHarness varnel(tree);
    wrapListers(varnel.table());
    wrapRenames(varnel.table(), 0);
    varnel.start();

    g_failListers = true;
    ASSERT_NE(varnel.open(), nullptr);
    EXPECT_TRUE(varnel.rows(IDC_ACTIVE_LIST).isEmpty());
    EXPECT_TRUE(varnel.rows(IDC_INACTIVE_LIST).isEmpty());

    // Listers are back for the rescan; the commit finds none again.
    g_failListers = false;
    varnel.send(IDM_RESCAN);
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A"}));
    ASSERT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"B"}));
    varnel.send(IDM_DEACTIVATE_ALL);
    ASSERT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"B", "A"}));
    g_failListers = true;
    varnel.answer(true);
    varnel.send(IDC_COMMIT);
    EXPECT_EQ(g_renameCalls, 0);
    EXPECT_TRUE(TestTree::exists(joinPath(root, "A/tool.cdl64")));
    EXPECT_TRUE(TestTree::exists(joinPath(root, "B/x.pyp_DEACT")));
    EXPECT_TRUE(varnel.rows(IDC_ACTIVE_LIST).isEmpty())
        << "the commit's rebuild had no lister either";
    EXPECT_TRUE(varnel.rows(IDC_INACTIVE_LIST).isEmpty());

    g_failListers = false;
    varnel.send(IDM_RESCAN);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"B"}));
    EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
}

TEST(VarnelFaults, AFolderThatCannotBeListedContributesNothingBelowIt)
{
    struct Case {
        const char* unreadable; // below the tree's base
        QStringList active;
        QStringList inactive;
    };
    const Case cases[] = {
        {"startup/plugins/B", {"A", "U"}, {"C"}},
        {"startup/plugins/B/N", {"A", "B", "U"}, {"C"}},
        {"startup/plugins", {"U"}, {}},
        {"user/plugins", {"A", "N", "B"}, {"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unreadable);
        TestTree tree;
        const NativePath root = tree.startupPlugins();
        writeFiles(joinPath(root, "A"), {"tool.cdl64"});
        writeFiles(joinPath(root, "B"), {"b.cdl64"});
        writeFiles(joinPath(root, "B/N"), {"n.pyp"});
        writeFiles(joinPath(root, "C"), {"x.pyp_DEACT"});
        writeFiles(joinPath(tree.userPlugins(), "U"), {"u.cof"});
        VarnelHarness varnel(tree);
        g_unreadableFolder = joinPath(tree.base(), c.unreadable);
        g_listerInit = varnel.table().lister_init;
        varnel.table().lister_init = blockingListerInit;
        varnel.start();

        ASSERT_NE(varnel.open(), nullptr);
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), c.active);
        EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), c.inactive);
        EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
    }
    g_unreadableFolder.clear();
}

// ------------------------------------------------------------------------------ rename

TEST(VarnelFaults, ARefusedRenameIsSkippedAndTheCommitGoesOn)
{
    // Deactivating P (a, b) and Q (q) renames a, b, q in this order; one is refused.
    const char* const files[] = {"P/a.cdl64", "P/b.cdl64", "Q/q.pyp"};
    struct Case {
        int refused;
        QStringList active; // the disk as it is after the commit
        QStringList inactive;
    };
    const Case cases[] = {
        {1, {"P"}, {"Q"}},   // P starts with a.cdl64 again
        {2, {}, {"P", "Q"}}, // P starts with a.cdl64_DEACT
        {3, {"Q"}, {"P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rename " + std::to_string(c.refused) + " refused");
        TestTree tree;
        const NativePath root = tree.startupPlugins();
        for (const char* file : files)
            TestTree::write(joinPath(root, file));
        VarnelHarness varnel(tree);
        wrapRenames(varnel.table(), c.refused);
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
        ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"P", "Q"}));

        varnel.send(IDM_DEACTIVATE_ALL);
        varnel.answer(true);
        varnel.send(IDC_COMMIT);

        EXPECT_EQ(g_renameCalls, 3) << "the commit stopped at the refused rename";
        for (int i = 0; i < 3; ++i) {
            const NativePath original = joinPath(root, files[i]);
            const bool renamed = i + 1 != c.refused;
            EXPECT_EQ(TestTree::exists(original), !renamed) << files[i];
            EXPECT_EQ(TestTree::exists(original + "_DEACT"), renamed) << files[i];
        }
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), c.active);
        EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), c.inactive);
        EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
    }
}

} // namespace
} // namespace r13::test
