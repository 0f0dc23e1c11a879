// The temporary folder every test starts from takes away all a test left in it, whatever
// the test did to it, and nothing outside it.
#include "support/TestFolder.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace r13::test {
namespace {

struct LeftBehind {
    const char* what;
    // Makes it in `folder`; `outside` is a folder that must survive.
    std::function<bool(const TestFolder& folder, const TestFolder& outside)> make;
};

const LeftBehind kLeftBehind[] = {
    {"files in nested folders",
     [](const TestFolder& f, const TestFolder&) { return f.writeFile("a/b/c/file", "x"); }},
    {"a name that is not UTF-8",
     [](const TestFolder& f, const TestFolder&) { return f.writeFile("\xff\xfe/\x80", "x"); }},
    {"a folder without permissions inside another",
     [](const TestFolder& f, const TestFolder&) {
         return f.writeFile("outer/inner/file", "x") &&
                ::chmod((f / "outer/inner").c_str(), 0) == 0 &&
                ::chmod((f / "outer").c_str(), 0) == 0;
     }},
    {"a file without permissions in a read-only folder",
     [](const TestFolder& f, const TestFolder&) {
         return f.writeFile("read-only/file", "x") &&
                ::chmod((f / "read-only/file").c_str(), 0) == 0 &&
                ::chmod((f / "read-only").c_str(), 0555) == 0;
     }},
    {"links, dangling and to a folder outside",
     [](const TestFolder& f, const TestFolder& outside) {
         return f.makeLink("gone", "nowhere") && f.makeLink("links/out", outside.path());
     }},
    {"the folder itself locked",
     [](const TestFolder& f, const TestFolder&) {
         return f.writeFile("file", "x") && ::chmod(f.path().c_str(), 0) == 0;
     }},
};

// Makes the case in a fresh folder and lets the folder go. 0: the folder went and the folder
// outside stayed whole.
int leaveBehindHere(const LeftBehind& c)
{
    TestFolder outside;
    if (!outside.valid() || !outside.writeFile("kept/file", "kept"))
        return 3;
    NativePath path;
    {
        TestFolder folder;
        path = folder.path();
        if (!folder.valid() || !c.make(folder, outside))
            return 4;
    }
    if (TestFolder::exists(path))
        return 5;
    return TestFolder::readBytes(outside / "kept/file") == "kept" ? 0 : 6;
}

// The same in a child process that runs as an unprivileged user when the tests run as root,
// for whom no permission locks anything.
int leaveBehind(const LeftBehind& c)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(leaveBehindHere(c));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(TestFolder, TakesAwayEverythingInItAndNothingOutside)
{
    for (const LeftBehind& c : kLeftBehind)
        EXPECT_EQ(leaveBehind(c), 0)
            << c.what << " (2: no unprivileged user, 3, 4: not made, 5: left behind, "
            << "6: the folder outside harmed)";
}

TEST(TestFolder, EachFolderIsFreshAndEmpty)
{
    TestFolder first, second;
    ASSERT_TRUE(first.valid() && second.valid());
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(TestTree::files(first.path()), std::vector<NativePath>());
    ASSERT_TRUE(first.writeFile("file", "x"));
    EXPECT_EQ(TestTree::files(second.path()), std::vector<NativePath>());
}

// A folder kept, as a failed test keeps its own to be looked at, stays whole; one not kept
// goes.
TEST(TestFolder, AFolderKeptStaysWithItsContents)
{
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "not kept");
        NativePath path;
        {
            TestFolder folder;
            ASSERT_TRUE(folder.valid() && folder.writeFile("a/file", "x"));
            path = folder.path();
            if (kept)
                folder.keep();
        }
        EXPECT_EQ(TestFolder::exists(path), kept);
        EXPECT_EQ(TestFolder::readBytes(joinPath(path, "a/file")), kept ? "x" : "<missing>");
        if (kept) {
            TestFolder remover; // takes the kept folder away with it
            ASSERT_TRUE(remover.valid());
            ASSERT_EQ(::rename(path.c_str(), (remover / "kept").c_str()), 0);
        }
    }
}

// A plug-in tree is a test folder too: it goes with what a test locked in it.
TEST(TestFolder, APlugInTreeGoesWithItsContents)
{
    NativePath base;
    {
        TestTree tree;
        base = tree.base();
        TestTree::write(joinPath(tree.userPlugins(), "Locked/Locked.cdl64"));
        ASSERT_EQ(::chmod(joinPath(tree.userPlugins(), "Locked").c_str(), 0), 0);
        EXPECT_EQ(TestTree::files(tree.startup()), std::vector<NativePath>());
    }
    EXPECT_FALSE(TestFolder::exists(base));
}

} // namespace
} // namespace r13::test
