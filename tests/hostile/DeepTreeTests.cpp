// A tree thousands of folders deep under a plug-in root, its paths far beyond PATH_MAX,
// with a link at the bottom back up to the root. The loader's discovery and Varnel's scan
// through the real module come to an end without exhausting the stack, and their lists
// hold exactly the plug-in folders and modules of the tree.

#include "hostile/HostileSupport.h"

#include "support/HostRun.h"
#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace r13::test {
namespace {

using Files = std::vector<NativePath>;

constexpr int kDepth = 3000;

NativePath levelName(int level)
{
    return "d" + std::to_string(level);
}

class DeepTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        deep.write(1000, "p.cdl64");
        deep.write(2000, "p.pyp");
        deep.write(2500, "q.pyp_DEACT");
        deep.write(kDepth, "p.cof");
        // Back up to the root: a walk that followed it would never end.
        deep.link(kDepth, "loop", tree.userPlugins());
        ASSERT_GT(deep.path(kDepth).size(), size_t(3 * PATH_MAX));
    }

    TestTree tree;
    DeepTree deep{tree.userPlugins(), kDepth, levelName};
};

TEST_F(DeepTreeTest, VarnelListsEveryPlugInFolderAndRenamesAtEveryDepth)
{
    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    // After the folders below them; the link is not followed.
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"d3000", "d2000", "d1000"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"d2500"}));

    varnel.send(IDM_DEACTIVATE_ALL);
    varnel.answer(true);
    varnel.send(IDC_COMMIT);
    EXPECT_EQ(deep.list(1000), Files({"d1001", "p.cdl64_DEACT"}));
    EXPECT_EQ(deep.list(2000), Files({"d2001", "p.pyp_DEACT"}));
    EXPECT_EQ(deep.list(kDepth), Files({"loop", "p.cof_DEACT"}));
    EXPECT_EQ(deep.list(2500), Files({"d2501", "q.pyp_DEACT"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"d3000", "d2500", "d2000", "d1000"}));
}

TEST_F(DeepTreeTest, TheLoaderFindsAndLoadsAModuleAtTheBottom)
{
    deep.write(kDepth, "recorder.cdl64", TestTree::read(builtModule("recorder")));
    HostHarness harness(tree, {}, "en", false);
    harness.start();
    std::vector<NativePath> found;
    for (const HostHarness::ReportedFile& file : harness.reportedFiles())
        found.push_back(file.path.toStdString());
    // The cof file is of another kind; the link leads to nothing new.
    EXPECT_EQ(
        found,
        Files({joinPath(deep.path(kDepth), "p.cof"), joinPath(deep.path(kDepth), "recorder.cdl64"),
               joinPath(deep.path(2000), "p.pyp"), joinPath(deep.path(1000), "p.cdl64")}));
    const ModuleRecord* recorder = harness.record("recorder.cdl64");
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->outcome, ModuleRecord::Outcome::Loaded) << recorder->detail.toStdString();
    EXPECT_TRUE(harness.printed("recorder: PluginStart"));
    harness.shutdown();
    EXPECT_TRUE(harness.printed("recorder: PluginEnd in d3000"))
        << "the module knows its own folder";
}

// The executable's own stack and start-up: the module at the bottom loads, and Varnel lists.
TEST_F(DeepTreeTest, TheBinaryLoadsAndScansItToTheEnd)
{
    installVarnel(tree);
    deep.write(kDepth, "recorder.cdl64", TestTree::read(builtModule("recorder")));
    const HostRun run =
        runHost(tree, QStringLiteral("expect console \"recorder: PluginStart\"\n"
                                     "command %1\n"
                                     "expect rows IDC_ACTIVE_LIST \"d3000\" \"d2000\" \"d1000\"\n"
                                     "expect rows IDC_INACTIVE_LIST \"d2500\"\n")
                          .arg(kVarnelId));
    EXPECT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
}

// The tree goes again with *at calls, where nftw with its full paths would fail.
TEST(DeepTreeRemoval, ReachesTheBottomAndLeavesTheRootEmpty)
{
    TestTree tree;
    {
        DeepTree deep(tree.userPlugins(), kDepth, levelName);
        deep.write(kDepth, "p.cdl64");
        deep.write(1, "q.pyp");
        deep.link(kDepth, "loop", tree.userPlugins());
    }
    EXPECT_EQ(TestTree::files(tree.userPlugins()), Files());
    EXPECT_TRUE(TestTree::exists(tree.userPlugins()));
}

// A plug-in folder deeper than PATH_MAX: the module loads, and so do its resource files,
// its dialog description and its pictures, all by paths too long for one system call.
TEST(DeepTreeProbe, AModuleBeyondPathMaxLoadsItsResourcesDialogAndPictures)
{
    TestTree tree;
    DeepTree deep(tree.userPlugins(), 25,
                  [](int level) { return NativePath(199, char('a' + level % 26)); });
    ASSERT_GT(deep.path(deep.depth()).size(), size_t(PATH_MAX));
    const int bottom = deep.depth();
    deep.write(bottom, "hostileprobe.cdl64", TestTree::read(builtModule("hostileprobe")));
    for (const char* folder : {"res", "res/strings_en", "res/dialogs"})
        deep.makeFolder(bottom, folder);
    deep.write(bottom, "res/c4d_symbols.h", kProbeSymbols);
    deep.write(bottom, "res/strings_en/strings.txt", kProbeStrings);
    deep.write(bottom, "res/dialogs/DLG_HOSTILE.ui", kProbeDialog);
    const QByteArray good = encodedPicture("PNG", 3, 2), picture = encodedPicture("TIFF", 5, 4);
    deep.write(bottom, "res/good", good.toStdString());
    deep.write(bottom, "res/picture", picture.toStdString());

    HostHarness harness(tree, {}, "en", false);
    harness.start();
    ASSERT_TRUE(harness.printed("hostileprobe: resources loaded"))
        << harness.lines().join('\n').toStdString();
    QString error;
    ASSERT_TRUE(harness.host().invokeCommand(kProbeDialogCommand, &error)) << error.toStdString();
    EXPECT_TRUE(harness.printed("hostileprobe: list view attached"));
    EXPECT_TRUE(harness.printed("hostileprobe: dialog opened"));
    ASSERT_TRUE(harness.host().invokeCommand(kProbePictureCommand, &error)) << error.toStdString();
    EXPECT_TRUE(harness.printed("hostileprobe: good answered 1, now 3x2"))
        << harness.lines().join('\n').toStdString();
    EXPECT_TRUE(harness.printed("hostileprobe: picture answered 1, now 5x4"));
}

} // namespace
} // namespace r13::test
