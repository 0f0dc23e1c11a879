// The guard of calls into modules, on its own: what it says when a call returns, and when
// the outermost one does.

#include "core/modules/ModuleCalls.h"
#include "core/console/BusyClock.h"
#include "core/console/Console.h"
#include "core/files/DirectoryLister.h"
#include "core/files/RefusedRenames.h"
#include "headless/HeadlessFrontEnd.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace r13::test {
namespace {

// A guard with the host's own parts around it, and no Host.
struct Guard {
    Console console{nullptr};
    HeadlessFrontEnd frontEnd;
    BusyClock busy{frontEnd};
    RefusedRenames refusedRenames{console};
    ModuleCalls calls{console, busy, refusedRenames};

    int lines() const { return static_cast<int>(console.lineCount()); }
    bool saidMore() const
    {
        return console.lines().filter(QStringLiteral("more renames refused")).size() == 1;
    }
};

// The renames refused during a call are summed up once, when the outermost call returns:
// a nested call's end (a module's callback into another) does not cut the count in two.
TEST(ModuleCalls, RefusedRenamesAreSummedUpWhenTheOutermostCallReturns)
{
    Guard guard;
    const size_t refusals = RefusedRenames::kShownPerCall + 5;
    guard.calls.run(nullptr, [&] {
        guard.calls.run(nullptr, [&] {
            for (size_t i = 0; i < refusals; ++i)
                guard.refusedRenames.refused("a", "b", EEXIST);
            EXPECT_EQ(guard.calls.depth(), 2);
        });
        EXPECT_EQ(guard.calls.depth(), 1);
        EXPECT_FALSE(guard.saidMore()) << guard.console.lines().join('\n').toStdString();
    });
    EXPECT_EQ(guard.calls.depth(), 0);
    EXPECT_TRUE(guard.saidMore()) << guard.console.lines().join('\n').toStdString();
    EXPECT_EQ(guard.lines(), static_cast<int>(RefusedRenames::kShownPerCall) + 1);
}

// Each call keeps its own record of the links its listings followed, nested ones too, and
// says what it did not follow when it returns: a folder reached through two links in one
// call is listed as a folder once.
TEST(ModuleCalls, EachCallSaysTheLinksItDidNotFollowWhenItReturns)
{
    TestTree tree;
    const NativePath folder = joinPath(tree.base(), "links");
    TestTree::makeFolder(joinPath(tree.base(), "target"));
    TestTree::makeFolder(folder);
    ASSERT_EQ(::symlink("../target", joinPath(folder, "one").c_str()), 0);
    ASSERT_EQ(::symlink("../target", joinPath(folder, "two").c_str()), 0);
    auto foldersListed = [&] {
        DirectoryLister lister;
        EXPECT_TRUE(lister.init(folder));
        int folders = 0;
        while (lister.next())
            folders += lister.isDir() ? 1 : 0;
        return folders;
    };

    Guard guard;
    guard.calls.run(nullptr, [&] {
        EXPECT_EQ(foldersListed(), 1);
        const int inner = guard.calls.run(nullptr, foldersListed);
        EXPECT_EQ(inner, 1) << "the nested call has a record of its own";
        EXPECT_EQ(guard.lines(), 1) << "the nested call's note, when it returned";
    });
    ASSERT_EQ(guard.lines(), 2);
    for (const QString& line : guard.console.lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("r13host: not followed: 1 link")))
            << line.toStdString();
}

} // namespace
} // namespace r13::test
