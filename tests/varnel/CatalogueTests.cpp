// The catalogue: which folders the scan lists, in which list and in which order.

#include "cases/VarnelCases.h"
#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace r13::test {
namespace {

TEST(VarnelCatalogue, ListsAFolderAfterTheFoldersBelowItStartUpRootFirst)
{
    TestTree tree;
    const NativePath root = tree.startupPlugins();
    writeFiles(root, {"loose.cdl64"});
    writeFiles(joinPath(root, "A"), {"a.cdl64"});
    writeFiles(joinPath(root, "B"), {"b.pyp"});
    writeFiles(joinPath(root, "B/N"), {"n.cof"});
    writeFiles(joinPath(tree.userPlugins(), "U"), {"u.dylib"});
    writeFiles(joinPath(tree.userPlugins(), "U/V"), {"v.cob_DEACT"});
    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A", "N", "B", "plugins", "U"}));
    EXPECT_EQ(varnel.ids(IDC_ACTIVE_LIST), std::vector<int32_t>({0, 1, 2, 3, 4}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"V"}));

    // Nothing changed on disk: a rescan gives the same lists in the same order.
    varnel.send(IDM_RESCAN);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A", "N", "B", "plugins", "U"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"V"}));
}

TEST(VarnelCatalogue, ClassifiesAFolderByTheKindOfItsFile)
{
    for (const cases::Kind& c : cases::kKinds) {
        SCOPED_TRACE(std::string(c.entry) + (c.isFolder ? " (a folder)" : ""));
        TestTree tree;
        const NativePath folder = joinPath(tree.userPlugins(), "F");
        if (c.isFolder)
            TestTree::makeFolder(joinPath(folder, c.entry));
        else
            writeFiles(folder, {c.entry});
        VarnelHarness varnel(tree);
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
        const QStringList active = varnel.rows(IDC_ACTIVE_LIST);
        const QStringList inactive = varnel.rows(IDC_INACTIVE_LIST);
        const std::string list = c.list;
        EXPECT_EQ(active, list == "active" ? QStringList({"F"}) : QStringList());
        EXPECT_EQ(inactive, list == "inactive" ? QStringList({"F"}) : QStringList());
    }
}

TEST(VarnelCatalogue, ListsSiblingFoldersInTheListingsNameOrder)
{
    TestTree tree;
    const QStringList expected = [] {
        QStringList names;
        for (const char* name : cases::kListingOrder)
            names << QString::fromUtf8(name);
        return names;
    }();
    // Made in another order than they are listed in.
    for (auto it = std::rbegin(cases::kListingOrder); it != std::rend(cases::kListingOrder); ++it)
        writeFiles(joinPath(tree.userPlugins(), *it), {"p.cdl64"});
    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), expected);
}

TEST(VarnelCatalogue, AMixedFolderGoesToTheListOfItsFirstQualifyingFile)
{
    TestTree tree;
    // The lister yields names in case-insensitive byte order.
    writeFiles(joinPath(tree.userPlugins(), "M"), {"a.txt", "b.pyp_DEACT", "c.cdl64"});
    writeFiles(joinPath(tree.userPlugins(), "N"), {"a.cdl64", "b.pyp_DEACT"});
    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"N"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"M"}));
}

TEST(VarnelCatalogue, NeverEntersResOrVarnelFoldersAtAnyDepth)
{
    TestTree tree;
    const NativePath root = tree.startupPlugins();
    writeFiles(joinPath(root, "P"), {"p.cdl64"});
    writeFiles(joinPath(root, "P/res"), {"inside-res.cdl64"});
    writeFiles(joinPath(root, "P/res/deeper"), {"deeper.cdl64"});
    writeFiles(joinPath(root, "Q/Varnel"), {"own.cdl64"});
    writeFiles(joinPath(root, "Q/Varnel/below"), {"below.pyp"});
    writeFiles(joinPath(root, "res"), {"top.cdl64"});
    // Only the exact names are spared.
    writeFiles(joinPath(root, "Varnel R13"), {"v.cdl64"});
    writeFiles(joinPath(root, "resources"), {"r.cdl64"});
    writeFiles(joinPath(root, "RES"), {"upper.pyp_DEACT"});
    VarnelHarness varnel(tree); // installs Varnel itself as plugins/Varnel
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"P", "resources", "Varnel R13"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"RES"}));
}

TEST(VarnelCatalogue, OnlyFilesLyingDirectlyInAFolderCount)
{
    TestTree tree;
    writeFiles(joinPath(tree.userPlugins(), "Outer/Inner"), {"i.cdl64"});
    writeFiles(joinPath(tree.userPlugins(), "Outer"), {"readme.txt"});
    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"Inner"}));
}

TEST(VarnelCatalogue, AMissingRootContributesNothing)
{
    // Varnel has to live in a root to be loaded at all; its own folder is never entered,
    // so the start-up root adds nothing either.
    TestTree tree;
    ASSERT_EQ(::rmdir(tree.userPlugins().c_str()), 0);
    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    EXPECT_TRUE(varnel.rows(IDC_ACTIVE_LIST).isEmpty());
    EXPECT_TRUE(varnel.rows(IDC_INACTIVE_LIST).isEmpty());

    // The root appears later: a rescan finds it.
    writeFiles(joinPath(tree.userPlugins(), "Late"), {"late.cdl64"});
    varnel.send(IDM_RESCAN);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"Late"}));
}

TEST(VarnelCatalogue, BothRootsTheSameFolderListEverythingTwice)
{
    TestTree tree;
    writeFiles(joinPath(tree.startupPlugins(), "A"), {"a.cdl64"});
    writeFiles(joinPath(tree.startupPlugins(), "B"), {"b.pyp_DEACT"});
    VarnelHarness varnel(tree);
    varnel.options.userFolder = tree.startup();
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A", "A"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"B", "B"}));
}

TEST(VarnelCatalogue, FollowsALinkToAFolderButEndsAtALinkCycle)
{
    TestTree tree;
    const NativePath root = tree.userPlugins();
    writeFiles(joinPath(tree.base(), "elsewhere/Linked"), {"l.cdl64"});
    writeFiles(joinPath(root, "Loop"), {"loop.cdl64"});
    ASSERT_EQ(::symlink(joinPath(tree.base(), "elsewhere/Linked").c_str(),
                        joinPath(root, "Linked").c_str()),
              0);
    // A link back up the tree, and two folders linking to each other.
    ASSERT_EQ(::symlink(root.c_str(), joinPath(root, "Loop/up").c_str()), 0);
    writeFiles(joinPath(root, "X"), {"x.pyp_DEACT"});
    writeFiles(joinPath(root, "Y"), {"readme.txt"});
    ASSERT_EQ(::symlink(joinPath(root, "Y").c_str(), joinPath(root, "X/toY").c_str()), 0);
    ASSERT_EQ(::symlink(joinPath(root, "X").c_str(), joinPath(root, "Y/toX").c_str()), 0);
    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    // Loop/up leads back to the root and is refused. X reaches Y through its link (Y holds
    // nothing qualifying) and Y reaches X as Y/toX, whose link back to Y is refused in turn.
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"Linked", "Loop"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"X", "toX"}));
}

// The link cycles the same table states for every platform: the link's folder is listed
// once, and a commit renames nothing outside the roots.
TEST(VarnelCatalogue, ALinkThatClosesACycleYieldsNothingAndNothingOutsideIsRenamed)
{
    for (const cases::LinkCycle& c : cases::kLinkCycles) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        const NativePath outside = TestTree::write(joinPath(tree.base(), cases::kOutsideFile));
        const NativePath file = TestTree::write(joinPath(tree.userPlugins(), c.file));
        ASSERT_EQ(::symlink(c.target, joinPath(tree.userPlugins(), c.link).c_str()), 0);
        VarnelHarness varnel(tree);
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({c.row}));
        EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList());
        varnel.send(IDM_DEACTIVATE_ALL);
        varnel.answer(true);
        varnel.send(IDC_COMMIT);
        EXPECT_TRUE(TestTree::exists(file + "_DEACT"));
        EXPECT_EQ(TestTree::files(joinPath(tree.base(), "outside")),
                  std::vector<NativePath>({"Out/o.cdl64"}));
        EXPECT_TRUE(TestTree::exists(outside));
        EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList());
        EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({c.row}));
    }
}

} // namespace
} // namespace r13::test
