// Trees of links that reach one folder by exponentially many paths: n + 1 folders, each
// holding two links to the next. Within one call into a module, and within one module
// discovery, a folder is entered through one link at most, so a walk lists each folder of
// the chain once, and the console says once what it did not follow.

#include "hostile/HostileSupport.h"

#include "core/files/DirectoryLister.h"
#include "core/files/FollowedLinks.h"
#include "support/HostRun.h"
#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace r13::test {
namespace {

constexpr int kLevels = 10;

// level0 ... level<n> below `base`, each holding the links "one" and "two" to the next;
// returns the first.
NativePath makeChainOfDoubleLinks(const NativePath& base, int levels)
{
    auto level = [&](int i) { return joinPath(base, "level" + std::to_string(i)); };
    for (int i = 0; i <= levels; ++i)
        TestTree::makeFolder(level(i));
    for (int i = 0; i < levels; ++i) {
        for (const char* name : {"one", "two"})
            EXPECT_EQ(::symlink(level(i + 1).c_str(), joinPath(level(i), name).c_str()), 0);
    }
    return level(0);
}

// Lists `folder` and every folder below it; returns how many folders it listed.
int walk(const NativePath& folder)
{
    DirectoryLister lister;
    if (!lister.init(folder))
        return 0;
    int listed = 1;
    std::vector<NativePath> below;
    while (lister.next()) {
        if (lister.isDir())
            below.push_back(joinPath(folder, lister.name()));
    }
    for (const NativePath& path : below)
        listed += walk(path);
    return listed;
}

TEST(LinkTrees, AWalkListsEachFolderOfTheChainOnce)
{
    TestTree tree;
    const NativePath top = makeChainOfDoubleLinks(tree.base(), kLevels);
    // A real folder and one link to it are both listed, as a folder reached twice.
    TestTree::makeFolder(joinPath(top, "real"));
    ASSERT_EQ(::symlink(joinPath(top, "real").c_str(), joinPath(top, "alias").c_str()), 0);

    const FollowedLinks::Scope links;
    EXPECT_EQ(walk(top), kLevels + 1 + 2);
    const QString note = links.note();
    EXPECT_TRUE(note.startsWith(QStringLiteral("r13host: not followed: %1 links to folders already "
                                               "reached through another link, listed as files "
                                               "(the first: ")
                                    .arg(kLevels)))
        << note.toStdString();
    // Read again, the same link gets the same answer.
    DirectoryLister lister;
    int folders = 0;
    for (int reading = 0; reading < 2; ++reading) {
        ASSERT_TRUE(lister.init(top));
        while (lister.next())
            folders += lister.isDir() ? 1 : 0;
    }
    EXPECT_EQ(folders, 2 * 3) << "one of one and two, real and alias, twice";
}

// Through the binary: module discovery meets the module at the chain's end once, and
// Varnel's scan lists its folder once; each says in one line what it did not follow.
TEST(LinkTrees, DiscoveryAndVarnelsScanReachTheEndOnce)
{
    TestTree tree;
    installVarnel(tree);
    const NativePath top = makeChainOfDoubleLinks(tree.base(), kLevels);
    TestTree::installModule(joinPath(tree.base(), "level" + std::to_string(kLevels)),
                            builtModule("recorder"));
    ASSERT_EQ(::symlink(top.c_str(), joinPath(tree.userPlugins(), "chain").c_str()), 0);

    const HostRun run = runHost(tree, QStringLiteral("command %1\ndump\n").arg(kVarnelId));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    EXPECT_EQ(linesStartingWith(lines, "r13host: loaded: ").size(), 2) << "Varnel and recorder";
    EXPECT_EQ(linesStartingWith(lines, "r13host: already loaded: ").size(), 0);
    const QString note = QStringLiteral("r13host: not followed: %1 links").arg(kLevels);
    EXPECT_EQ(linesStartingWith(lines, note).size(), 2) << run.out.toStdString();
    EXPECT_EQ(linesStartingWith(lines, "    ").size(), 1) << "the recorder's folder, once";
}

} // namespace
} // namespace r13::test
