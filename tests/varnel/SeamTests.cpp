// Varnel at every seam of the host table it reaches, beyond the main run's failing
// allocations: every allocation failing in turn over the other runs (colliding renames,
// the manual and About, a restart), host objects that cannot be made, lister steps that
// deliver no name, pictures and dialog descriptions that cannot be read, bindings the
// host refuses, GUI results that must not be looked at, and every answer a question box
// can give. Each wrapper keeps the host's own entry and calls it, unless the case is the
// entry refusing. Every test ends with the host's allocator holding no block of the
// module's.

#include "varnel/VarnelFixture.h"

#include "core/files/FileOps.h"
#include "imaging/QtImageDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {
namespace {

// An active folder A and an inactive folder B in the start-up root; returns the root.
NativePath writeActiveAndInactive(const TestTree& tree)
{
    const NativePath root = tree.startupPlugins();
    writeFiles(joinPath(root, "A"), {"a.cdl64"});
    writeFiles(joinPath(root, "B"), {"b.pyp_DEACT"});
    return root;
}

// The host's entries as they were before a test wrapped them.
R13HostTable g_host;
// Faults injected by the running test, recorded as its "faults_injected" property.
long long g_faults = 0;

class VarnelSeams : public ::testing::Test {
protected:
    void SetUp() override { g_faults = 0; }
    void TearDown() override { RecordProperty("faults_injected", std::to_string(g_faults)); }
};

// Shuts the host down and checks that the module gave back every block it took, once.
void expectNothingLeft(VarnelHarness& varnel)
{
    varnel.harness().shutdown();
    const Allocator& memory = varnel.host().allocator();
    std::string sites;
    for (const std::string& site : memory.liveSites())
        sites += site + " ";
    EXPECT_EQ(memory.liveBlocks(), 0) << sites;
    EXPECT_EQ(memory.strayReleases(), 0);
}

// Selects the row that shows `name`; selects nothing when no row does (a failed
// allocation may have left the list short).
void selectNamed(VarnelHarness& varnel, int32_t listView, const char* name)
{
    DialogModel* dialog = varnel.dialog();
    ListViewModel* view = dialog ? dialog->listView(listView) : nullptr;
    if (!view)
        return;
    std::set<int32_t> selected;
    for (const ListViewModel::Row row : view->rows()) {
        if (row.text == QLatin1String(name))
            selected.insert(row.id);
    }
    view->setSelectedIds(std::move(selected));
}

// Every file below the tree's base but those of the installed module.
std::vector<NativePath> pluginFiles(const TestTree& tree)
{
    std::vector<NativePath> found;
    for (const NativePath& file : TestTree::files(tree.base())) {
        if (file.rfind("startup/plugins/Varnel/", 0) != 0)
            found.push_back(file);
    }
    return found;
}

// ===================================================== every allocation failing in turn

// A file of a run, by its path below the tree's base before the run and after a run that
// got all its work done.
struct PlannedFile {
    const char* before;
    const char* after;
};

struct AllocationRun {
    const char* name;
    std::vector<PlannedFile> files;
    // Works the open dialog; called only when the command was registered.
    std::function<void(VarnelHarness&)> drive;
    // Asked after a run in which no allocation failed, with the last host still up.
    std::function<void(VarnelHarness&)> verify;
    // The run ends by restarting the host: a second host then starts on the same tree and
    // the dialog is opened in it, as the restarted application would show it.
    bool restarts = false;
};

// The rows of both list views.
QStringList allRows(VarnelHarness& varnel)
{
    return varnel.rows(IDC_ACTIVE_LIST) + varnel.rows(IDC_INACTIVE_LIST);
}

// A staging move keeps every folder in one of the two lists, whatever failed in it.
void stagingMove(VarnelHarness& varnel, int32_t id)
{
    QStringList before = allRows(varnel);
    varnel.send(id);
    QStringList after = allRows(varnel);
    before.sort();
    after.sort();
    EXPECT_EQ(after, before) << "the move " << id << " lost or made up a folder";
}

// The rows name folders of the run, each at most once: a scan that could not store a
// folder leaves it out and makes none up.
void expectKnownRows(VarnelHarness& varnel, const AllocationRun& run)
{
    QStringList known;
    for (const PlannedFile& file : run.files)
        known << pathToText(lastElement(parentPath(file.before)));
    QStringList seen;
    for (const QString& row : allRows(varnel)) {
        EXPECT_TRUE(known.contains(row)) << row.toStdString() << " is no folder of the run";
        EXPECT_FALSE(seen.contains(row)) << row.toStdString() << " is listed twice";
        seen << row;
    }
}

std::vector<AllocationRun> allocationRuns()
{
    std::vector<AllocationRun> runs;

    // A is mixed and its deactivation meets a.cdl64_DEACT; X is inactive by a.pyp_DEACT
    // and its reactivation meets b.pyp. Both all-moves run, each past the four places a
    // list starts with, and a second commit is answered No.
    AllocationRun collisions;
    collisions.name = "Yes commit over colliding names, with both all-moves";
    collisions.files = std::vector<PlannedFile>{
        {"startup/plugins/A/a.cdl64", "startup/plugins/A/a.cdl64"},
        {"startup/plugins/A/a.cdl64_DEACT", "startup/plugins/A/a.cdl64_DEACT"},
        {"startup/plugins/C/c.cof", "startup/plugins/C/c.cof_DEACT"},
        {"startup/plugins/C/d.cob", "startup/plugins/C/d.cob_DEACT"},
        {"startup/plugins/X/a.pyp_DEACT", "startup/plugins/X/a.pyp"},
        {"startup/plugins/X/b.pyp", "startup/plugins/X/b.pyp"},
        {"startup/plugins/X/b.pyp_DEACT", "startup/plugins/X/b.pyp_DEACT"},
        {"user/plugins/D/d.pyp", "user/plugins/D/d.pyp_DEACT"},
        {"user/plugins/E/e.pype", "user/plugins/E/e.pype_DEACT"},
        {"user/plugins/F/f.pypv", "user/plugins/F/f.pypv_DEACT"},
        {"user/plugins/U/u.cdl64", "user/plugins/U/u.cdl64_DEACT"},
    };
    collisions.drive = [](VarnelHarness& varnel) {
        stagingMove(varnel, IDM_DEACTIVATE_ALL);
        selectNamed(varnel, IDC_INACTIVE_LIST, "X");
        stagingMove(varnel, IDM_ACTIVATE_SELECTED);
        varnel.answer(true);
        varnel.send(IDC_COMMIT);
        stagingMove(varnel, IDM_ACTIVATE_ALL);
        varnel.answer(false);
        varnel.send(IDM_COMMIT);
    };
    collisions.verify = [](VarnelHarness& varnel) {
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A", "X", "C", "D", "E", "F", "U"}));
        EXPECT_TRUE(varnel.rows(IDC_INACTIVE_LIST).isEmpty());
    };
    runs.push_back(collisions);

    // Nothing on disk changes; the dialog is built a second time and closed both ways.
    AllocationRun helpRun;
    helpRun.name = "manual, About, a commit answered No, rescan, reopening";
    helpRun.files = std::vector<PlannedFile>{
        {"startup/plugins/A/a.cdl64", "startup/plugins/A/a.cdl64"},
        {"user/plugins/B/b.pyp_DEACT", "user/plugins/B/b.pyp_DEACT"},
    };
    helpRun.drive = [](VarnelHarness& varnel) {
        varnel.send(IDM_MANUAL);
        varnel.send(IDM_ABOUT);
        varnel.answer(false);
        varnel.send(IDC_COMMIT);
        varnel.send(IDM_RESCAN);
        selectNamed(varnel, IDC_INACTIVE_LIST, "B");
        stagingMove(varnel, IDC_ACTIVATE_SELECTED);
        varnel.send(IDM_CLOSE);
        QString error;
        EXPECT_TRUE(varnel.host().invokeCommand(kVarnelId, &error)) << error.toStdString();
        if (DialogModel* dialog = varnel.dialog()) {
            EXPECT_TRUE(varnel.host().dialogs().requestClose(*dialog));
        }
    };
    helpRun.verify = [](VarnelHarness& varnel) {
        EXPECT_EQ(varnel.seen().opened,
                  std::vector<NativePath>({joinPath(varnel.varnelFolder, "Varnel.pdf")}));
        EXPECT_EQ(varnel.host().dialogs().top(), nullptr);
    };
    runs.push_back(helpRun);

    AllocationRun restart;
    restart.name = "Yes commit, then a restart answered Yes";
    restart.files = std::vector<PlannedFile>{
        {"startup/plugins/A/a.cdl64", "startup/plugins/A/a.cdl64_DEACT"},
        {"user/plugins/B/b.cdl64", "user/plugins/B/b.cdl64"},
    };
    restart.drive = [](VarnelHarness& varnel) {
        selectNamed(varnel, IDC_ACTIVE_LIST, "A");
        stagingMove(varnel, IDC_DEACTIVATE_SELECTED);
        varnel.answer(true);
        varnel.send(IDC_COMMIT);
        varnel.answer(true);
        varnel.send(IDC_RESTART);
    };
    restart.verify = [](VarnelHarness& varnel) {
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"B"}));
        EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"A"}));
    };
    restart.restarts = true;
    runs.push_back(restart);

    return runs;
}

struct WalkStep {
    bool injected = false; // an allocation of the run failed
    bool complete = false; // none failed, and the run did all its work
};

// One host of a run: started with the allocation `failAt` of its own failing (0: none),
// driven, and shut down. Adds the allocations it asked for to `allocations`.
void runOneHost(const AllocationRun& run, TestTree& tree, bool install, long long failAt,
                const std::function<void(VarnelHarness&)>& drive, long long* allocations,
                bool* injected, bool* restarted)
{
    VarnelHarness varnel(tree, install);
    varnel.host().allocator().failAt(failAt);
    varnel.start();
    const bool registered = varnel.host().commands().find(kVarnelId) != nullptr;
    if (registered) {
        DialogModel* dialog = varnel.open();
        EXPECT_NE(dialog, nullptr) << "the dialog did not open";
        if (dialog) {
            expectKnownRows(varnel, run);
            drive(varnel);
        }
    }
    if (restarted)
        *restarted = varnel.host().restartRequested();
    *injected = *injected || varnel.host().allocator().failures() > 0;
    EXPECT_EQ(pluginLines(varnel.lines()), QStringList({registered ? kLoaded : kRefused, kBlank}));
    expectNothingLeft(varnel);
    *allocations += varnel.host().allocator().allocations();
}

// The whole run with its n-th allocation failing, counted over every host of the run.
WalkStep runWithFailingAllocation(const AllocationRun& run, long long n)
{
    WalkStep step;
    TestTree tree;
    for (const PlannedFile& file : run.files)
        TestTree::write(joinPath(tree.base(), file.before));

    long long allocations = 0;
    bool restarted = false;
    std::function<void(VarnelHarness&)> drive = run.drive;
    std::function<void(VarnelHarness&)> verifyHere = [&](VarnelHarness& varnel) {
        if (!step.injected && varnel.host().allocator().failures() == 0)
            run.verify(varnel);
    };
    if (!run.restarts) {
        drive = [&](VarnelHarness& varnel) {
            run.drive(varnel);
            verifyHere(varnel);
        };
    }
    runOneHost(run, tree, true, n, drive, &allocations, &step.injected, &restarted);
    if (run.restarts) {
        // A restart that did not come about (no command, say) leaves no second host.
        if (restarted) {
            const long long left = n - allocations;
            runOneHost(run, tree, false, left > 0 ? left : 0, verifyHere, &allocations,
                       &step.injected, nullptr);
        } else {
            EXPECT_TRUE(step.injected) << "the run did not restart";
        }
    }

    // Each file is under its name before or after, never both nor a third one.
    std::vector<NativePath> expected;
    bool allAfter = true;
    for (const PlannedFile& file : run.files) {
        const bool before = TestTree::exists(joinPath(tree.base(), file.before));
        const bool after = TestTree::exists(joinPath(tree.base(), file.after));
        EXPECT_TRUE(before || after) << file.before << " is gone";
        if (std::string(file.before) != file.after) {
            EXPECT_FALSE(before && after) << file.before << " exists under both names";
        }
        expected.push_back(after ? file.after : file.before);
        allAfter = allAfter && after;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pluginFiles(tree), expected);
    step.complete = !step.injected && allAfter;
    if (step.injected)
        ++g_faults;
    return step;
}

TEST_F(VarnelSeams, EachAllocationFailingInTurnOverTheOtherRunsEndsCleanly)
{
    const long long kMostRuns = 5000; // far more allocations than one run makes
    for (const AllocationRun& run : allocationRuns()) {
        SCOPED_TRACE(run.name);
        long long n = 1;
        WalkStep step;
        for (; n <= kMostRuns; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
            step = runWithFailingAllocation(run, n);
            if (HasFailure() || !step.injected)
                break;
        }
        ASSERT_FALSE(HasFailure());
        ASSERT_LE(n, kMostRuns) << "no run got through without a failed allocation";
        EXPECT_GT(n, 1) << "the run allocated nothing";
        EXPECT_TRUE(step.complete) << "the run past the last allocation did not do all its work";
    }
}

// ======================================================= host objects that cannot be made

R13Container* noContainer()
{
    ++g_faults;
    return nullptr;
}

R13Dialog* noDialog(R13Module*, void*, const R13DialogCallbacks*)
{
    ++g_faults;
    return nullptr;
}

TEST_F(VarnelSeams, AHostObjectThatCannotBeMadeTakesItsFeatureAwaySilently)
{
    struct Case {
        const char* name;
        void (*refuse)(R13HostTable&);
        bool opens;     // the dialog window opens
        bool rowsShown; // the list views show the folders
    };
    const Case cases[] = {
        // Without containers no layout and no row reaches the views; the lists still
        // stage and commit.
        {"no container", [](R13HostTable& t) { t.container_new = noContainer; }, true, false},
        // Without a host dialog the command cannot open anything, now or later.
        {"no dialog", [](R13HostTable& t) { t.dialog_new = noDialog; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        const NativePath root = writeActiveAndInactive(tree);
        VarnelHarness varnel(tree);
        c.refuse(varnel.table());
        varnel.start();
        ASSERT_NE(varnel.host().commands().find(kVarnelId), nullptr);

        for (int invocation = 1; invocation <= 2; ++invocation) {
            SCOPED_TRACE("invocation " + std::to_string(invocation));
            QString error;
            ASSERT_TRUE(varnel.host().invokeCommand(kVarnelId, &error)) << error.toStdString();
            EXPECT_EQ(varnel.dialog() != nullptr, c.opens);
        }
        if (c.opens) {
            EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST),
                      c.rowsShown ? QStringList({"A"}) : QStringList());
            EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST),
                      c.rowsShown ? QStringList({"B"}) : QStringList());
            varnel.send(IDM_DEACTIVATE_ALL);
            varnel.answer(true);
            varnel.send(IDC_COMMIT);
            EXPECT_TRUE(TestTree::exists(joinPath(root, "A/a.cdl64_DEACT")))
                << "the commit did not act";
            EXPECT_TRUE(TestTree::exists(joinPath(root, "B/b.pyp_DEACT")));
        } else {
            EXPECT_TRUE(varnel.host().dialogs().empty());
            EXPECT_TRUE(varnel.seen().boxes.empty());
        }
        EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
        expectNothingLeft(varnel);
    }
}

// ============================================================ lister steps that fail

enum class LostNames { None, All, Directories, Files };
LostNames g_lostNames = LostNames::None;
std::map<NativePath, int> g_listings; // lister_init calls by folder
// Past this many listings of one folder the scan is taken to run without end; the folder
// is then made to yield nothing, so that a fault ends as a failed check, not as a crash.
const int kRunaway = 40;

r13_bool countingListerInit(R13Lister* lister, const char* dir, int32_t length, int32_t flags)
{
    const NativePath folder(dir, static_cast<size_t>(length));
    if (++g_listings[folder] > kRunaway) {
        g_host.lister_init(lister, "", 0, flags);
        return 0;
    }
    return g_host.lister_init(lister, dir, length, flags);
}

// Delivers no name, as a host does whose copy of it failed.
void losingListerName(R13Lister* lister, R13PathSink out)
{
    const bool isDir = g_host.lister_is_dir(lister) != 0;
    const bool lost = g_lostNames == LostNames::All ||
                      (g_lostNames == LostNames::Directories && isDir) ||
                      (g_lostNames == LostNames::Files && !isDir);
    if (lost) {
        ++g_faults;
        return;
    }
    g_host.lister_name(lister, out);
}

int mostListings()
{
    int most = 0;
    for (const auto& [folder, count] : g_listings)
        most = std::max(most, count);
    return most;
}

TEST_F(VarnelSeams, AnEntryWhoseNameIsNotDeliveredIsNeitherEnteredNorClassified)
{
    struct Case {
        const char* name;
        LostNames lost;
        QStringList active; // the lists after the opening's scan
        QStringList inactive;
        bool commitRenames; // the commit needs file names only
    };
    const Case cases[] = {
        {"no name at all", LostNames::All, {}, {}, false},
        // The root's own files are still named, so the root itself is listed.
        {"no directory name", LostNames::Directories, {"plugins"}, {}, true},
        {"no file name", LostNames::Files, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        const NativePath root = tree.startupPlugins();
        writeFiles(root, {"loose.cdl64"});
        writeFiles(joinPath(root, "A"), {"a.cdl64"});
        writeFiles(joinPath(root, "B/N"), {"n.pyp"});
        writeFiles(joinPath(root, "C"), {"c.pyp_DEACT"});
        writeFiles(joinPath(tree.userPlugins(), "U"), {"u.cof"});
        const std::vector<NativePath> disk = pluginFiles(tree);
        std::vector<NativePath> deactivated;
        for (const NativePath& file : disk)
            deactivated.push_back(file.size() > 6 && file.substr(file.size() - 6) == "_DEACT"
                                      ? file
                                      : file + "_DEACT");
        VarnelHarness varnel(tree);
        g_host = varnel.table();
        varnel.table().lister_init = countingListerInit;
        varnel.table().lister_name = losingListerName;
        g_lostNames = LostNames::None;
        varnel.start();

        g_listings.clear();
        g_lostNames = c.lost;
        ASSERT_NE(varnel.open(), nullptr);
        EXPECT_LE(mostListings(), 2) << "a folder was listed more than once per pass";
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), c.active);
        EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), c.inactive);

        // With names back every folder is staged for deactivation; the commit and its
        // rebuild then run without them.
        g_lostNames = LostNames::None;
        g_listings.clear();
        varnel.send(IDM_RESCAN);
        ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A", "N", "plugins", "U"}));
        varnel.send(IDM_DEACTIVATE_ALL);
        g_listings.clear();
        g_lostNames = c.lost;
        varnel.answer(true);
        varnel.send(IDC_COMMIT);
        EXPECT_LE(mostListings(), 3) << "a folder was listed more than once per pass";
        EXPECT_EQ(pluginFiles(tree), c.commitRenames ? deactivated : disk);

        g_lostNames = LostNames::None;
        g_listings.clear();
        varnel.send(IDM_RESCAN);
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST),
                  c.commitRenames ? QStringList() : QStringList({"A", "N", "plugins", "U"}));
        EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), c.commitRenames
                                                      ? QStringList({"A", "N", "C", "plugins", "U"})
                                                      : QStringList({"C"}));
        EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
        expectNothingLeft(varnel);
    }
    g_lostNames = LostNames::None;
}

// ============================================ pictures and layouts that cannot be loaded

// The ways a resource file can be unusable that the fixture's picture faults leave out.
struct FileFault {
    const char* name;
    void (*spoil)(const NativePath& file);
};

const std::vector<FileFault>& fileFaults()
{
    static const std::vector<FileFault> faults = {
        // Read all the same when the tests run with the right to override file modes.
        {"permission 000", [](const NativePath& file) { ASSERT_EQ(::chmod(file.c_str(), 0), 0); }},
        {"a directory in its place",
         [](const NativePath& file) {
             ASSERT_EQ(std::remove(file.c_str()), 0);
             ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
         }},
        // Unreadable also with that right: opening it never reaches a file.
        {"a link to itself",
         [](const NativePath& file) {
             ASSERT_EQ(std::remove(file.c_str()), 0);
             ASSERT_EQ(::symlink(lastElement(file).c_str(), file.c_str()), 0);
         }},
        {"empty", [](const NativePath& file) { TestTree::write(file, ""); }},
        {"truncated",
         [](const NativePath& file) {
             TestTree::write(file, TestTree::read(file).substr(0, 100));
         }},
        {"something else",
         [](const NativePath& file) { TestTree::write(file, std::string("\0\x89\xff text", 8)); }},
    };
    return faults;
}

// The picture load of the one file `g_spoiledPicture`: answers `g_pictureCode`, or for
// kForwarded what the host answers; each failing answer counts as a fault.
const int32_t kForwarded = std::numeric_limits<int32_t>::min();
NativePath g_spoiledPicture;
int32_t g_pictureCode = kForwarded;

int32_t failingBitmapInit(R13Bitmap* bitmap, const char* path, int32_t length, int32_t frame)
{
    if (NativePath(path, static_cast<size_t>(length)) != g_spoiledPicture)
        return g_host.bitmap_init(bitmap, path, length, frame);
    const int32_t code = g_pictureCode == kForwarded
                             ? g_host.bitmap_init(bitmap, path, length, frame)
                             : g_pictureCode;
    if (code != R13_IMAGE_OK)
        ++g_faults;
    return code;
}

TEST_F(VarnelSeams, AnUnloadablePictureCostsTheBannerOneLinePerOpeningAndTheIconNothing)
{
    struct Case {
        std::string name;
        const FileFault* fault; // a spoiled file, or
        int32_t code;           // the load answering this code
    };
    std::vector<Case> cases;
    for (const FileFault& fault : fileFaults())
        cases.push_back({fault.name, &fault, 0});
    // Every error the table names, and two it does not: any answer but 1 is a failure.
    const int32_t codes[] = {R13_IMAGE_NOT_EXISTING,
                             R13_IMAGE_WRONG_TYPE,
                             R13_IMAGE_OUT_OF_MEMORY,
                             R13_IMAGE_FILE_ERROR,
                             R13_IMAGE_FILE_STRUCTURE,
                             0,
                             2};
    for (int32_t code : codes)
        cases.push_back({"the load answers " + std::to_string(code), nullptr, code});

    Picture icon;
    ASSERT_EQ(makeQtImageDecoder()(joinPath(varnelResources(), "vrn2.tif"), -1, icon),
              R13_IMAGE_OK);
    ASSERT_GT(icon.width, 0);
    for (const Case& c : cases) {
        for (const char* picture : {"banner.tif", "vrn2.tif"}) {
            SCOPED_TRACE(c.name + ", " + picture);
            const bool isBanner = std::string(picture) == "banner.tif";
            TestTree tree;
            writeFiles(joinPath(tree.startupPlugins(), "A"), {"a.cdl64"});
            VarnelHarness varnel(tree);
            const NativePath file = joinPath(varnel.varnelFolder, std::string("res/") + picture);
            g_host = varnel.table();
            g_spoiledPicture = file;
            g_pictureCode = c.fault ? kForwarded : c.code;
            varnel.table().bitmap_init = failingBitmapInit;
            int32_t code = c.code;
            if (c.fault) {
                c.fault->spoil(file);
                Picture unused;
                code = varnel.host().imageDecoder()(file, -1, unused);
            }
            const bool loads = code == R13_IMAGE_OK;
            varnel.start();

            const RegisteredCommand* command = varnel.host().commands().find(kVarnelId);
            ASSERT_NE(command, nullptr);
            const Picture& shown = varnel.host().commands().icon(kVarnelId);
            EXPECT_EQ(shown.width, !isBanner && !loads ? 0 : icon.width);
            EXPECT_EQ(shown.argb.empty(), !isBanner && !loads);
            EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));

            const QString line = QStringLiteral("Varnel: Error %1 in loading bitmap %2")
                                     .arg(code)
                                     .arg(pathToText(file));
            for (int opening = 1; opening <= 2; ++opening) {
                SCOPED_TRACE("opening " + std::to_string(opening));
                const int before = static_cast<int>(varnel.lines().size());
                DialogModel* dialog = varnel.open();
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(pluginLines(varnel.harness().linesFrom(before)),
                          isBanner && !loads ? QStringList({line}) : QStringList());
                EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A"}));
                const std::vector<BitmapDraw>& drawn = dialog->userAreas[IDC_BANNER].lastDraw;
                ASSERT_EQ(drawn.size(), 1u);
                EXPECT_EQ(drawn[0].source.isEmpty(), isBanner && !loads) << "the picture drawn";
                varnel.send(IDC_CLOSE);
            }
            expectNothingLeft(varnel);
        }
    }
    g_spoiledPicture.clear();
}

R13Resource* g_firstResources = nullptr;
bool g_withholdLaterResources = false;

// Delivers the module's resources at start, and none to a later load.
R13Resource* onceResourceLoad(R13Module* module, const char* folder, int32_t length)
{
    if (g_withholdLaterResources && g_firstResources) {
        ++g_faults;
        return nullptr;
    }
    R13Resource* loaded = g_host.resource_load(module, folder, length);
    if (!g_firstResources)
        g_firstResources = loaded;
    return loaded;
}

r13_bool refusingLoadResource(R13Dialog*, const R13Resource*, int32_t, int32_t)
{
    ++g_faults;
    return 0;
}

r13_bool countingLoadResource(R13Dialog* dialog, const R13Resource* resource, int32_t id,
                              int32_t flags)
{
    const r13_bool loaded = g_host.dialog_load_resource(dialog, resource, id, flags);
    if (!loaded)
        ++g_faults;
    return loaded;
}

// Whether the host can read the file as a regular file (file modes may be overridden).
bool readsAsFile(const NativePath& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

TEST_F(VarnelSeams, ADialogLayoutThatCannotBeLoadedSaysSoOncePerOpeningAndNoWindowOpens)
{
    struct Case {
        std::string name;
        std::function<void(VarnelHarness&, const NativePath&)> breakLayout;
        bool modeOnly = false; // only the file's mode is spoiled
    };
    std::vector<Case> cases;
    for (const FileFault& fault : fileFaults())
        cases.push_back({std::string("the description is ") + fault.name,
                         [&fault](VarnelHarness& varnel, const NativePath& file) {
                             fault.spoil(file);
                             varnel.table().dialog_load_resource = countingLoadResource;
                         },
                         std::string(fault.name) == "permission 000"});
    cases.push_back({"the resources are not delivered to the layout",
                     [](VarnelHarness& varnel, const NativePath&) {
                         g_firstResources = nullptr;
                         g_withholdLaterResources = true;
                         varnel.table().resource_load = onceResourceLoad;
                     }});
    cases.push_back({"the host refuses the layout", [](VarnelHarness& varnel, const NativePath&) {
                         varnel.table().dialog_load_resource = refusingLoadResource;
                     }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        writeFiles(joinPath(tree.startupPlugins(), "A"), {"a.cdl64"});
        VarnelHarness varnel(tree);
        const NativePath description = joinPath(varnel.varnelFolder, "res/dialogs/DLG_VRN.ui");
        g_host = varnel.table();
        g_withholdLaterResources = false;
        c.breakLayout(varnel, description);
        // A description whose mode the tests may override still gives a window.
        const bool loads = c.modeOnly && readsAsFile(description);
        varnel.start();
        EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));

        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE("opening " + std::to_string(opening));
            const int before = static_cast<int>(varnel.lines().size());
            QString error;
            ASSERT_TRUE(varnel.host().invokeCommand(kVarnelId, &error)) << error.toStdString();
            EXPECT_EQ(pluginLines(varnel.harness().linesFrom(before)),
                      loads ? QStringList() : QStringList({kNoLayout}));
            EXPECT_EQ(varnel.dialog() != nullptr, loads);
            if (loads)
                varnel.send(IDC_CLOSE);
        }
        EXPECT_TRUE(varnel.seen().boxes.empty());
        expectNothingLeft(varnel);
    }
    g_withholdLaterResources = false;
}

// ===================================================== bindings the host refuses

r13_bool refusingUserAreaAttach(R13Dialog*, int32_t, void*, const R13UserAreaCallbacks*, int32_t)
{
    ++g_faults;
    return 0;
}

r13_bool refusingListViewAttach(R13Dialog*, int32_t)
{
    ++g_faults;
    return 0;
}

TEST_F(VarnelSeams, AGadgetTheHostWillNotBindIsLeftOutAndEverythingElseWorks)
{
    struct Case {
        const char* name;
        void (*refuse)(R13HostTable&);
        bool bannerBound;
        bool rowsShown;
    };
    const Case cases[] = {
        {"the banner's user area",
         [](R13HostTable& t) { t.user_area_attach = refusingUserAreaAttach; }, false, true},
        {"both list views", [](R13HostTable& t) { t.list_view_attach = refusingListViewAttach; },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        const NativePath root = writeActiveAndInactive(tree);
        VarnelHarness varnel(tree);
        // With the picture gone, a banner that is initialised says so on the console.
        const NativePath banner = joinPath(varnel.varnelFolder, "res/banner.tif");
        ASSERT_EQ(std::remove(banner.c_str()), 0);
        c.refuse(varnel.table());
        varnel.start();

        DialogModel* dialog = varnel.open();
        ASSERT_NE(dialog, nullptr);
        UserAreaModel& area = dialog->userAreas[IDC_BANNER];
        EXPECT_EQ(area.object != nullptr, c.bannerBound);
        varnel.host().dialogs().drawUserArea(*dialog, IDC_BANNER);
        EXPECT_EQ(area.lastDraw.size(), c.bannerBound ? 1u : 0u);
        Picture unused;
        const QStringList noPicture = {QStringLiteral("Varnel: Error %1 in loading bitmap %2")
                                           .arg(varnel.host().imageDecoder()(banner, -1, unused))
                                           .arg(pathToText(banner))};
        EXPECT_EQ(pluginLines(varnel.lines()),
                  QStringList({kLoaded, kBlank}) + (c.bannerBound ? noPicture : QStringList()));
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), c.rowsShown ? QStringList({"A"}) : QStringList());
        EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), c.rowsShown ? QStringList({"B"}) : QStringList());

        // The catalogue behind the views works all the same.
        varnel.send(IDM_ACTIVATE_ALL);
        varnel.answer(true);
        varnel.send(IDM_COMMIT);
        EXPECT_TRUE(TestTree::exists(joinPath(root, "B/b.pyp"))) << "the commit did not act";
        EXPECT_TRUE(TestTree::exists(joinPath(root, "A/a.cdl64")));
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST),
                  c.rowsShown ? QStringList({"A", "B"}) : QStringList());
        expectNothingLeft(varnel);
    }
}

// ================================================ results Varnel is not to look at

// The host's entry runs, and its result is answered as a refusal.
template <class Fn, Fn R13HostTable::*Entry>
struct Refused;

template <class... Args, r13_bool (*R13HostTable::*Entry)(Args...)>
struct Refused<r13_bool (*)(Args...), Entry> {
    static r13_bool call(Args... args)
    {
        (g_host.*Entry)(args...);
        ++g_faults;
        return 0;
    }
};

#define R13_REFUSE(table, entry)                                                                   \
    (table).entry = Refused<decltype(R13HostTable::entry), &R13HostTable::entry>::call

void refuseAfterActing(R13HostTable& table)
{
    R13_REFUSE(table, lister_init);
    R13_REFUSE(table, file_rename);
    R13_REFUSE(table, execute_file);
    R13_REFUSE(table, container_copy);
    R13_REFUSE(table, container_set_long);
    R13_REFUSE(table, container_set_string);
    R13_REFUSE(table, dialog_open);
    R13_REFUSE(table, dialog_close);
    R13_REFUSE(table, dialog_set_title);
    R13_REFUSE(table, menu_flush_all);
    R13_REFUSE(table, menu_sub_begin);
    R13_REFUSE(table, menu_add_string);
    R13_REFUSE(table, menu_add_separator);
    R13_REFUSE(table, menu_sub_end);
    R13_REFUSE(table, list_view_attach);
    R13_REFUSE(table, list_view_set_layout);
    R13_REFUSE(table, list_view_set_property);
    R13_REFUSE(table, list_view_set_item);
    R13_REFUSE(table, list_view_remove_item);
    R13_REFUSE(table, list_view_data_changed);
    R13_REFUSE(table, user_area_attach);
    R13_REFUSE(table, user_area_draw_bitmap);
    R13_REFUSE(table, restart_application);
}

// What a user can see of one run of the dialog: the rows after each step, the console,
// the boxes, the opened files, the restart and the disk at the end.
struct SeenRun {
    std::vector<QStringList> rows;
    QStringList lines;
    QString lastBox;
    std::vector<NativePath> opened;
    bool restart = false;
    std::vector<NativePath> disk;
    QStringList menuTitles;
    QString title;
};

SeenRun runAsUser(bool refused)
{
    SeenRun seen;
    TestTree tree;
    const NativePath root = tree.startupPlugins();
    writeFiles(joinPath(root, "A"), {"a.cdl64", "b.cdl64"});
    writeFiles(joinPath(root, "B"), {"b.pyp_DEACT"});
    writeFiles(joinPath(root, "M"), {"m.cof", "m.cob_DEACT"});
    writeFiles(joinPath(tree.userPlugins(), "U"), {"u.cdl64", "v.cob"});
    VarnelHarness varnel(tree);
    g_host = varnel.table();
    if (refused)
        refuseAfterActing(varnel.table());
    varnel.start();
    DialogModel* dialog = varnel.open();
    EXPECT_NE(dialog, nullptr);
    if (!dialog)
        return seen;
    auto step = [&](int32_t id) {
        varnel.send(id);
        seen.rows.push_back(varnel.rows(IDC_ACTIVE_LIST) + QStringList({"|"}) +
                            varnel.rows(IDC_INACTIVE_LIST));
    };
    for (const MenuItem& menu : dialog->menu.menus())
        seen.menuTitles << menu.text;
    seen.title = dialog->title;
    varnel.host().dialogs().drawUserArea(*dialog, IDC_BANNER);
    // Active A, U; inactive B, M (m.cob_DEACT comes before m.cof).
    varnel.select(IDC_ACTIVE_LIST, {0});
    step(IDC_DEACTIVATE_SELECTED);
    varnel.select(IDC_INACTIVE_LIST, {0, 2});
    step(IDM_ACTIVATE_SELECTED);
    step(IDM_DEACTIVATE_ALL);
    step(IDM_ACTIVATE_ALL);
    varnel.select(IDC_ACTIVE_LIST, {1});
    step(IDM_DEACTIVATE_SELECTED);
    varnel.answer(true);
    step(IDC_COMMIT);
    step(IDM_RESCAN);
    step(IDM_MANUAL);
    step(IDM_ABOUT);
    varnel.answer(true);
    step(IDM_RESTART);
    varnel.send(IDC_CLOSE);
    EXPECT_FALSE(dialog->isOpen) << "the dialog stayed open";
    EXPECT_EQ(varnel.open(), dialog);
    seen.rows.push_back(varnel.rows(IDC_ACTIVE_LIST) + QStringList({"|"}) +
                        varnel.rows(IDC_INACTIVE_LIST));
    seen.lines = pluginLines(varnel.lines());
    seen.lastBox = varnel.seen().lastBox();
    seen.opened = varnel.seen().opened;
    for (NativePath& file : seen.opened)
        file = lastElement(file);
    seen.restart = varnel.host().restartRequested();
    seen.disk = pluginFiles(tree);
    expectNothingLeft(varnel);
    return seen;
}

TEST_F(VarnelSeams, EveryHostResultVarnelIsToIgnoreChangesNothingWhenItIsARefusal)
{
    const SeenRun plain = runAsUser(false);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(g_faults, 0);
    // The run did something to look at: a commit, the manual and a restart.
    ASSERT_TRUE(std::find(plain.disk.begin(), plain.disk.end(), "startup/plugins/B/b.pyp") !=
                plain.disk.end());
    ASSERT_EQ(plain.opened, std::vector<NativePath>({"Varnel.pdf"}));
    ASSERT_TRUE(plain.restart);

    const SeenRun refused = runAsUser(true);
    EXPECT_GT(g_faults, 0);
    EXPECT_EQ(refused.rows, plain.rows);
    EXPECT_EQ(refused.lines, plain.lines);
    EXPECT_EQ(refused.lastBox, plain.lastBox);
    EXPECT_EQ(refused.opened, plain.opened);
    EXPECT_EQ(refused.restart, plain.restart);
    EXPECT_EQ(refused.disk, plain.disk);
    EXPECT_EQ(refused.menuTitles, plain.menuTitles);
    EXPECT_EQ(refused.title, plain.title);
}

// ========================================================================= message boxes

struct Box {
    int32_t buttons;
    int32_t icon;
};
std::vector<Box> g_boxes;
int32_t g_boxAnswer = R13_ANSWER_NO;

int32_t answeringOutString(const uint16_t*, int32_t, int32_t buttons, int32_t icon)
{
    g_boxes.push_back({buttons, icon});
    if (g_boxAnswer != R13_ANSWER_YES && g_boxAnswer != R13_ANSWER_NO)
        ++g_faults;
    return g_boxAnswer;
}

TEST_F(VarnelSeams, OnlyTheYesAnswerCommitsOrRestartsAndTheAboutBoxAnswerIsIgnored)
{
    // Yes, No (also a dismissed box), and answers the buttons do not offer.
    const int32_t answers[] = {R13_ANSWER_YES, R13_ANSWER_NO, R13_ANSWER_OK, 0, 2, -1, 0x7fffffff};
    for (const int32_t answer : answers) {
        SCOPED_TRACE("the box answers " + std::to_string(answer));
        const bool yes = answer == R13_ANSWER_YES;
        TestTree tree;
        const NativePath root = tree.userPlugins();
        writeFiles(joinPath(root, "A"), {"a.cdl64"});
        writeFiles(joinPath(root, "B"), {"b.cdl64"});
        VarnelHarness varnel(tree);
        g_boxes.clear();
        g_boxAnswer = answer;
        varnel.table().out_string = answeringOutString;
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);

        varnel.send(IDM_ABOUT);
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A", "B"}));
        varnel.select(IDC_ACTIVE_LIST, {0});
        varnel.send(IDC_DEACTIVATE_SELECTED);
        for (const int32_t commit : {int32_t(IDC_COMMIT), int32_t(IDM_COMMIT)}) {
            SCOPED_TRACE(commit == IDC_COMMIT ? "commit button" : "commit menu entry");
            varnel.send(commit);
            EXPECT_EQ(TestTree::exists(joinPath(root, "A/a.cdl64_DEACT")), yes);
            EXPECT_EQ(TestTree::exists(joinPath(root, "A/a.cdl64")), !yes);
            // Not committed, the move stays staged.
            EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"A"}));
        }
        for (const int32_t restart : {int32_t(IDC_RESTART), int32_t(IDM_RESTART)}) {
            SCOPED_TRACE(restart == IDC_RESTART ? "restart button" : "restart menu entry");
            varnel.send(restart);
            EXPECT_EQ(varnel.host().restartRequested(), yes);
        }

        ASSERT_EQ(g_boxes.size(), 5u);
        EXPECT_EQ(g_boxes[0].buttons, R13_BUTTONS_OK);
        EXPECT_EQ(g_boxes[0].icon, R13_ICON_EXCLAMATION);
        for (size_t i = 1; i < g_boxes.size(); ++i) {
            EXPECT_EQ(g_boxes[i].buttons, R13_BUTTONS_YES_NO);
            EXPECT_EQ(g_boxes[i].icon, R13_ICON_QUESTION);
        }
        EXPECT_TRUE(varnel.dialog() != nullptr) << "an answer closed the dialog";
        EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
        expectNothingLeft(varnel);
    }
}

} // namespace
} // namespace r13::test
