/*
 * Checks DirectoryLister against real folders and links made on disk: which paths init accepts, in
 * what order and as what kind the entries come, and what a repeated init shows. Most tests build a
 * tree in a TestFolder, call init, drain the lister through listAll and compare the result with a
 * list written in the expected order. Two recursive walkers use a lister per level, one to prove
 * that link cycles end, the other to count open descriptors. Where a test must give up root or
 * lower a process limit, it does so in a forked child that answers through its exit status.
 */
#include "core/files/DirectoryLister.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace r13::test {
namespace {

using r13::DirectoryLister;
using r13::NativePath;

// A copy of one entry, taken while the lister stands on it. Equality covers the kind as well as
// the name, so a folder listed as a file fails a comparison.
struct Listed {
    NativePath name;
    bool isDir;
    bool operator==(const Listed& other) const
    {
        return name == other.name && isDir == other.isDir;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Listed. A trailing slash marks folders in failure messages.
void PrintTo(const Listed& entry, std::ostream* out)
{
    *out << ::testing::PrintToString(entry.name) << (entry.isDir ? "/" : "");
}

// Takes what is left from the lister's present position and leaves it at the end. Call init first,
// and again before draining the same lister a second time.
std::vector<Listed> listAll(DirectoryLister& lister)
{
    std::vector<Listed> entries;
    while (lister.next())
        entries.push_back({lister.name(), lister.isDir()});
    return entries;
}

// Folders and files share one order, and the entries are created in a different one.
TEST(DirectoryLister, SortsByNameIgnoringAsciiCaseThenByBytes)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    for (const char* file : {"b", "A", "a", "_x", "Zeta", "10", "9", "a b", "\xc3\xa4"})
        ASSERT_TRUE(folder.writeFile(file, "x"));
    for (const char* dir : {"B", "alpha"})
        ASSERT_TRUE(folder.makeFolders(dir));

    DirectoryLister lister;
    ASSERT_TRUE(lister.init(folder.path()));
    // The underscore (5F) comes before the letters, which shows that case is folded to lower (a is
    // 61) and not to upper (A is 41). "A" and "a" are equal once folded, so their bytes decide.
    // "10" precedes "9" because digits compare as characters, and C3 comes last because bytes
    // compare as unsigned.
    const std::vector<Listed> expected = {
        {"10", false}, {"9", false},    {"_x", false},       {"A", false},
        {"a", false},  {"a b", false},  {"alpha", true},     {"B", true},
        {"b", false},  {"Zeta", false}, {"\xc3\xa4", false},
    };
    EXPECT_EQ(listAll(lister), expected);
    EXPECT_FALSE(lister.next()) << "stays at the end";
    // Past the last entry, name and isDir fall back to empty and false and do not keep the values
    // of the last one.
    EXPECT_EQ(lister.name(), "");
    EXPECT_FALSE(lister.isDir());
}

// One folder's worth of names whose order is easy to get wrong.
struct SortCase {
    const char* what;
    std::vector<Listed> expected; // in name order; made in the reverse order
};

// The sort orders by eight bytes at once, taken after the prefix that every name of the
// folder shares byte for byte; names that agree there, or end there, must still come in the
// order nameLess gives.
TEST(DirectoryLister, SortsLongNamesThatShareTheirFirstBytes)
{
    // In the first case "plugin_al" and "plugin_alpha" have the same first eight bytes, so the
    // rest of the name must decide, while "plugin_" ends before the eighth. In the second, "Plugin
    // 0" is exactly the shared eight bytes and also a whole name, which leaves nothing to compare
    // after the prefix. In the third, "Vendor " is shared and the names go on for between one and
    // thirteen bytes.
    const std::vector<SortCase> cases = {
        {"names that agree in their first eight folded bytes",
         {
             {"plugin_", false},
             {"plugin_a", false},
             {"plugin_al", true},
             {"Plugin_Alpha", false},
             {"plugin_alpha", false},
             {"PLUGIN_ALPHA2", false},
             {"plugin_alpha_DEACT", false},
             {"plugin_b", false},
             {"plugin_\xc3\xa4", false},
         }},
        {"every name beginning with the same bytes, one of them nothing more",
         {
             {"Plugin 0", false},
             {"Plugin 00002 FRACTURE", true},
             {"Plugin 00002 Fracture", false},
             {"Plugin 00002 fracture", false},
             {"Plugin 00002 Fracture2", false},
             {"Plugin 0000a", false},
             {"Plugin 0000B", false},
             {"Plugin 00010 Bake", true},
             {"Plugin 0@", false},
             {"Plugin 0[", false},
             {"Plugin 0Z", false},
             {"Plugin 0\xc3\x84", false},
             {"Plugin 0\xc3\xa4", false},
         }},
        {"a shared prefix that ends inside the eight bytes of a key",
         {
             {"Vendor A", true},
             {"Vendor a", false},
             {"Vendor aa", false},
             {"Vendor Ab", false},
             {"Vendor B 1", false},
             {"Vendor b 1 long name", false},
         }},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        // Creating the entries backwards keeps a folder that is read in creation order from
        // passing without a sort.
        for (auto it = c.expected.rbegin(); it != c.expected.rend(); ++it)
            ASSERT_TRUE(it->isDir ? folder.makeFolders(it->name) : folder.writeFile(it->name, "x"));

        DirectoryLister lister;
        ASSERT_TRUE(lister.init(folder.path()));
        EXPECT_EQ(listAll(lister), c.expected);
        // Holds nameLess to the same list: each name must be strictly less than its successor, so
        // the comparison and the listing cannot drift apart together.
        for (size_t i = 1; i < c.expected.size(); ++i)
            EXPECT_TRUE(DirectoryLister::nameLess(c.expected[i - 1].name, c.expected[i].name))
                << c.expected[i].name;
    }
}

// Many names of few letters in every case mix, most sharing a long prefix: the listing comes
// in exactly the order nameLess gives them.
TEST(DirectoryLister, SortsManyNamesAsNameLessOrdersThem)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    // Besides both cases of three letters, the set has '[' and '_', which lie between 'Z' and 'a'
    // in ASCII and so expose a wrong folding, and a byte above 7F that tests unsigned comparison.
    const std::string letters = "aAbB_Zz[\xc3";
    std::vector<NativePath> names;
    // A fixed seed gives the same names in every run, so a failure can be repeated.
    uint32_t state = 13000;
    for (int i = 0; i < 400; ++i) {
        // Every fourth name starts with "x", which leaves the folder as a whole without a common
        // prefix, though most names agree in eight bytes.
        NativePath name = i % 4 == 0 ? "x" : "Plugin 0";
        const int length = 1 + static_cast<int>((state >> 8) % 12);
        for (int j = 0; j < length; ++j) {
            // A linear congruential step on an unsigned value, where overflow wraps by definition.
            // The letter is picked from the upper bits because the low bits of such a generator
            // repeat after short periods.
            state = state * 1103515245u + 12345u;
            name += letters[(state >> 16) % letters.size()];
        }
        // The search runs first, so a repeated name is not written again. A name counts only when
        // its file was really made, which keeps the expected list equal to the folder's content.
        if (std::find(names.begin(), names.end(), name) == names.end() &&
            folder.writeFile(name, "x"))
            names.push_back(name);
    }
    // Guards against a test that passes because too few of the 400 names were kept.
    ASSERT_GT(names.size(), 300u);
    // The names are distinct and nameLess tells apart even those that differ in case alone, so the
    // sort has just one possible result.
    std::sort(names.begin(), names.end(), DirectoryLister::nameLess);

    DirectoryLister lister;
    ASSERT_TRUE(lister.init(folder.path()));
    std::vector<NativePath> listed;
    while (lister.next())
        listed.push_back(lister.name());
    EXPECT_EQ(listed, names);
}

// A link is listed under its own name but with the kind of its target.
TEST(DirectoryLister, FollowsLinksToTellFoldersFromFiles)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.makeFolders("realdir"));
    ASSERT_TRUE(folder.writeFile("file.txt", "x"));
    ASSERT_TRUE(folder.makeLink("dirlink", "realdir"));
    ASSERT_TRUE(folder.makeLink("filelink", "file.txt"));
    ASSERT_TRUE(folder.makeLink("broken", "nowhere"));

    DirectoryLister lister;
    ASSERT_TRUE(lister.init(folder.path()));
    // The broken link is still listed, as something that is not a folder, so a walk would not try
    // to enter it.
    const std::vector<Listed> expected = {
        {"broken", false},   {"dirlink", true}, {"file.txt", false},
        {"filelink", false}, {"realdir", true},
    };
    EXPECT_EQ(listAll(lister), expected);
}

TEST(DirectoryLister, NamesComeBackByteForByte)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    // The second name is a four-byte UTF-8 sequence, and the third starts with FF and FE, bytes
    // that never occur in UTF-8. A detour through a text type would change it. The names stand in
    // byte order, so the listing can be compared directly.
    const std::vector<NativePath> names = {"plain.cdl64", "\xf0\x9f\x98\x80.cdl64",
                                           "\xff\xfe.cdl64"};
    // Each file contains its own name, so reading it back through the listed name proves that the
    // path reached this file and no other.
    for (const NativePath& name : names)
        ASSERT_TRUE(folder.writeFile(name, "content of " + name));

    DirectoryLister lister;
    ASSERT_TRUE(lister.init(folder.path()));
    std::vector<NativePath> listed;
    while (lister.next()) {
        listed.push_back(lister.name());
        // The name leads back to the very file.
        EXPECT_EQ(TestFolder::readBytes(r13::joinPath(folder.path(), lister.name())),
                  "content of " + lister.name());
    }
    EXPECT_EQ(listed, names);
}

// A lister can be reused at any point, also in the middle of a listing.
TEST(DirectoryLister, InitStartsOver)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.writeFile("one", ""));
    ASSERT_TRUE(folder.writeFile("two", ""));
    ASSERT_TRUE(folder.makeFolders("other"));
    ASSERT_TRUE(folder.writeFile("other/three", ""));

    DirectoryLister lister;
    ASSERT_TRUE(lister.init(folder.path()));
    // Takes only "one", leaving "other" and "two" pending. The next init must drop them.
    ASSERT_TRUE(lister.next());
    ASSERT_TRUE(lister.init(folder / "other"));
    EXPECT_EQ(listAll(lister), (std::vector<Listed>{{"three", false}}));
    // Going back to the first folder must start from its first entry and not from where the
    // earlier reading stopped.
    ASSERT_TRUE(lister.init(folder.path()));
    EXPECT_EQ(listAll(lister),
              (std::vector<Listed>{{"one", false}, {"other", true}, {"two", false}}));
}

// The result of init tells an empty folder (true) from a path that cannot be listed (false). In
// both cases next yields nothing.
struct NoEntriesCase {
    const char* what;
    const char* path; // relative to the test folder
    bool initResult;
};

TEST(DirectoryLister, FoldersWithoutEntries)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.makeFolders("empty"));
    ASSERT_TRUE(folder.writeFile("file", "x"));
    ASSERT_TRUE(folder.makeLink("dangling", "gone"));
    const NoEntriesCase cases[] = {
        {"an empty folder", "empty", true},
        {"a missing folder", "missing", false},
        {"inside a missing folder", "missing/deeper", false},
        {"a file", "file", false},
        {"a broken link", "dangling", false},
    };
    for (const NoEntriesCase& c : cases) {
        DirectoryLister lister;
        // A lister that held entries before must drop them.
        ASSERT_TRUE(lister.init(folder.path()));
        // The refused cases matter most here: a failed init must also clear the entries just read
        // from the test folder, or next would hand out names from the wrong folder.
        EXPECT_EQ(lister.init(folder / c.path), c.initResult) << c.what;
        EXPECT_FALSE(lister.next()) << c.what;
    }
    DirectoryLister lister;
    EXPECT_FALSE(lister.init(""));
    EXPECT_FALSE(lister.next());
}

// Lists `dir` as an unprivileged user: root reads every folder, so as root the listing runs
// in a child process that has given up root first. True when the lister yielded nothing.
bool listsNothingAsUnprivilegedUser(const NativePath& dir)
{
    // Demands that init refuses, too: if init succeeds the result is false at once, even for a
    // folder with no entries.
    auto listsNothing = [&] {
        DirectoryLister lister;
        return !lister.init(dir) && !lister.next();
    };
    if (::geteuid() != 0)
        return listsNothing();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, since a process that has given up its user ID may no longer change
        // its group. If either call fails, the child exits with 1 and the answer is false. Leaving
        // through _exit skips exit handlers and the flushing of output buffers copied from the
        // parent.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && listsNothing() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal also counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DirectoryLister, UnreadableFolderYieldsNothing)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.writeFile("locked/inside", "x"));
    ASSERT_TRUE(folder.writeFile("open/inside", "x"));
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0); // the folder itself must be reachable
    // The permissions go only after the file inside has been written, since nothing could be
    // created there afterwards.
    ASSERT_EQ(::chmod((folder / "locked").c_str(), 0), 0);
    EXPECT_TRUE(listsNothingAsUnprivilegedUser(folder / "locked"));
    EXPECT_FALSE(listsNothingAsUnprivilegedUser(folder / "open")) << "the check itself can fail";
    ::chmod((folder / "locked").c_str(), 0755);
}

// The walk a plug-in's recursive scan makes: into every entry that lists as a folder.
struct Walk {
    // Only a reference, so the folder has to outlive the walk.
    const TestFolder& folder;
    std::vector<NativePath> listed;  // folders that init accepted, relative to the test folder
    std::vector<NativePath> refused; // folders that init refused
    bool runaway = false;

    // Goes depth first and records a folder before those below it, so both lists come in visiting
    // order. A refused folder is noted and not entered.
    void visit(const NativePath& relative, int depth)
    {
        if (depth > 40 || listed.size() + refused.size() > 1000) {
            runaway = true; // the check failed to stop a cycle; end the test instead of the stack
            return;
        }
        // Each level has its own lister, which keeps its place in the listing while the recursion
        // below runs between two calls of next.
        DirectoryLister lister;
        if (!lister.init(folder / relative)) {
            refused.push_back(relative);
            return;
        }
        listed.push_back(relative);
        while (lister.next()) {
            if (lister.isDir())
                visit(relative + "/" + lister.name(), depth + 1);
        }
    }
};

// The two result lists hold paths as the walk spelled them, links included, so one folder on disk
// may appear under several paths.
struct CycleCase {
    const char* what;
    std::vector<const char*> folders;
    std::vector<std::pair<const char*, const char*>>
        links; // link -> target ("@" = the test folder)
    const char* start;
    std::vector<NativePath> listed;
    std::vector<NativePath> refused;
};

TEST(DirectoryLister, RecursiveWalkThroughLinksEnds)
{
    // In the first case root/a/up leads back to root, which the path already passed through, so it
    // is refused. Of the two folders linking to each other, root/x/toY is still entered, and only
    // toX below it returns to x. In the case with another link, L1 leads to a/b and L2 to a. Its
    // subfolder b is entered again, being a real folder and no link, and the second L2 is where
    // the walk stops. The sibling case shows that reaching a folder by two paths is allowed.
    const CycleCase cases[] = {
        {"a link to its parent",
         {"root/a"},
         {{"root/a/up", ".."}},
         "root",
         {"root", "root/a"},
         {"root/a/up"}},
        {"a link to its own folder",
         {"root"},
         {{"root/self", "."}},
         "root",
         {"root"},
         {"root/self"}},
        {"an absolute link above the start",
         {"root/a"},
         {{"root/a/top", "@"}},
         "root",
         {"root", "root/a"},
         {"root/a/top"}},
        {"two folders linking to each other",
         {"root/x", "root/y"},
         {{"root/x/toY", "../y"}, {"root/y/toX", "../x"}},
         "root",
         {"root", "root/x", "root/x/toY", "root/y", "root/y/toX"},
         {"root/x/toY/toX", "root/y/toX/toY"}},
        {"a cycle entered through another link: once round, then stop",
         {"root/r", "root/a/b"},
         {{"root/r/L1", "../a/b"}, {"root/a/b/L2", "../../a"}},
         "root/r",
         {"root/r", "root/r/L1", "root/r/L1/L2", "root/r/L1/L2/b"},
         {"root/r/L1/L2/b/L2"}},
        {"a link to a sibling is no cycle",
         {"root/a", "root/b/c"},
         {{"root/a/toB", "../b"}},
         "root",
         {"root", "root/a", "root/a/toB", "root/a/toB/c", "root/b", "root/b/c"},
         {}},
    };
    for (const CycleCase& c : cases) {
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        for (const char* dir : c.folders)
            ASSERT_TRUE(folder.makeFolders(dir)) << c.what;
        for (const auto& link : c.links) {
            // An absolute target cannot be written in the table, because the test folder's path is
            // known only once it has been made. Other targets are stored as they stand, relative
            // to the folder holding the link.
            const NativePath target =
                std::string(link.second) == "@" ? folder.path() : NativePath(link.second);
            ASSERT_TRUE(folder.makeLink(link.first, target)) << c.what;
        }
        Walk walk{folder, {}, {}, false};
        walk.visit(c.start, 0);
        EXPECT_FALSE(walk.runaway) << c.what;
        EXPECT_EQ(walk.listed, c.listed) << c.what;
        EXPECT_EQ(walk.refused, c.refused) << c.what;
    }
}

// A trailing slash makes the system resolve the link itself, so a check that looks only at the
// path as given would see an ordinary folder and miss the cycle.
TEST(DirectoryLister, CycleLinkIsRefusedWithTrailingSlashToo)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.makeLink("root/self", "."));
    DirectoryLister lister;
    EXPECT_FALSE(lister.init(folder / "root/self/"));
    EXPECT_FALSE(lister.next());
    // The folder itself, reached without the link, lists normally.
    EXPECT_TRUE(lister.init(folder / "root"));
}

} // namespace

namespace {

// A folder read, then changed, then read again through the same lister, as a scan's two
// passes read it with the walk below it in between: the second reading shows the folder as
// it now is, in the same order a fresh lister gives.
struct ChangeCase {
    // The change is a plain function pointer, so the lambdas in the table cannot capture and get
    // the folder as their argument. The list gives the whole content afterwards and not just the
    // difference.
    const char* what;
    void (*change)(const TestFolder&);
    std::vector<Listed> after;
};

TEST(DirectoryLister, ASecondReadingShowsTheFolderAsItNowIs)
{
    // Every case starts from a.cdl64, B.txt, res and sub under top.
    const ChangeCase cases[] = {
        {"unchanged",
         [](const TestFolder&) {},
         {{"a.cdl64", false}, {"B.txt", false}, {"res", true}, {"sub", true}}},
        {"a file added, another removed",
         [](const TestFolder& f) {
             // One entry comes and one goes, so the count stays at four and cannot by itself
             // reveal the change. The new name also sorts to the front.
             f.writeFile("top/0.pyp", "");
             ::unlink((f / "top/B.txt").c_str());
         },
         {{"0.pyp", false}, {"a.cdl64", false}, {"res", true}, {"sub", true}}},
        // The second reading is compared with the first as it arrives: each entry in turn
        // gone, so that one of them is the folder's last, everything gone, one added.
        {"a.cdl64 removed",
         [](const TestFolder& f) { ::unlink((f / "top/a.cdl64").c_str()); },
         {{"B.txt", false}, {"res", true}, {"sub", true}}},
        {"B.txt removed",
         [](const TestFolder& f) { ::unlink((f / "top/B.txt").c_str()); },
         {{"a.cdl64", false}, {"res", true}, {"sub", true}}},
        {"res removed",
         [](const TestFolder& f) {
             ::unlink((f / "top/res/r.txt").c_str());
             ::rmdir((f / "top/res").c_str());
         },
         {{"a.cdl64", false}, {"B.txt", false}, {"sub", true}}},
        {"sub removed",
         [](const TestFolder& f) {
             ::unlink((f / "top/sub/inner.cdl64").c_str());
             ::rmdir((f / "top/sub").c_str());
         },
         {{"a.cdl64", false}, {"B.txt", false}, {"res", true}}},
        {"everything removed",
         [](const TestFolder& f) {
             // The files have to go first, since rmdir removes only empty folders.
             for (const char* file :
                  {"top/a.cdl64", "top/B.txt", "top/sub/inner.cdl64", "top/res/r.txt"})
                 ::unlink((f / file).c_str());
             ::rmdir((f / "top/sub").c_str());
             ::rmdir((f / "top/res").c_str());
         },
         {}},
        {"a file added",
         [](const TestFolder& f) { f.writeFile("top/c.pyp", ""); },
         {{"a.cdl64", false}, {"B.txt", false}, {"c.pyp", false}, {"res", true}, {"sub", true}}},
        {"a file renamed, as a commit renames",
         [](const TestFolder& f) {
             ::rename((f / "top/a.cdl64").c_str(), (f / "top/a.cdl64_DEACT").c_str());
         },
         {{"a.cdl64_DEACT", false}, {"B.txt", false}, {"res", true}, {"sub", true}}},
        {"every entry renamed, so that the order turns round",
         [](const TestFolder& f) {
             // The new names run w1, x2, Y3.txt, z4.cdl64, exactly the reverse of the old order,
             // so keeping the positions of the first reading would give a wrong listing.
             const std::pair<const char*, const char*> renames[] = {
                 {"a.cdl64", "z4.cdl64"}, {"B.txt", "Y3.txt"}, {"res", "x2"}, {"sub", "w1"}};
             for (const auto& [from, to] : renames)
                 ::rename((f / (std::string("top/") + from)).c_str(),
                          (f / (std::string("top/") + to)).c_str());
         },
         {{"w1", true}, {"x2", true}, {"Y3.txt", false}, {"z4.cdl64", false}}},
        {"a folder replaced by a file of its name",
         [](const TestFolder& f) {
             ::unlink((f / "top/sub/inner.cdl64").c_str());
             ::rmdir((f / "top/sub").c_str());
             // Name and count are the same as before, and only the kind differs. The kind must
             // therefore be found anew and not carried over with the name.
             f.writeFile("top/sub", "");
         },
         {{"a.cdl64", false}, {"B.txt", false}, {"res", true}, {"sub", false}}},
        {"the folder itself replaced by another of its name",
         [](const TestFolder& f) {
             ::rename((f / "top").c_str(), (f / "old").c_str());
             // The old folder still exists under another name, so the second reading must go by
             // the path and not stay with the folder it read first.
             f.writeFile("top/Z.cob", "");
         },
         {{"Z.cob", false}}},
        {"the folder replaced by a link to another",
         [](const TestFolder& f) {
             ::rename((f / "top").c_str(), (f / "old").c_str());
             // Here the path turns into a link. It leads to a sibling and not back up, so init
             // accepts it and lists the target's entries.
             f.writeFile("elsewhere/y.cof", "");
             f.makeLink("top", "elsewhere");
         },
         {{"y.cof", false}}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        for (const char* file :
             {"top/a.cdl64", "top/B.txt", "top/sub/inner.cdl64", "top/res/r.txt"})
            ASSERT_TRUE(folder.writeFile(file, ""));
        const NativePath top = folder / "top";
        DirectoryLister parent; // held above, as the folder a scan came from
        ASSERT_TRUE(parent.init(folder.path()));

        DirectoryLister lister;
        ASSERT_TRUE(lister.init(top));
        const std::vector<Listed> before = listAll(lister);
        // Makes sure the first reading was complete, since the second is meant to differ from it
        // only by the change.
        ASSERT_EQ(before.size(), 4u);
        {
            // The walk below it, with a lister of its own.
            DirectoryLister below;
            ASSERT_TRUE(below.init(top + "/sub"));
            EXPECT_EQ(listAll(below), (std::vector<Listed>{{"inner.cdl64", false}}));
        }
        c.change(folder);
        // The same lister and the same path as before the change, which is the situation under
        // test.
        ASSERT_TRUE(lister.init(top));
        EXPECT_EQ(listAll(lister), c.after);
        // A lister without any history serves as the control: if it agrees with the table and the
        // reused one does not, the fault lies in the reuse.
        DirectoryLister fresh;
        ASSERT_TRUE(fresh.init(top));
        EXPECT_EQ(listAll(fresh), c.after) << "a fresh lister disagrees";
        // And once more, unchanged since: the order stays.
        ASSERT_TRUE(lister.init(top));
        EXPECT_EQ(listAll(lister), c.after);
    }
}

// The lister has already read this path with success and still has an entry pending. Init must
// notice that the folder is gone, and next must not serve the old entry.
TEST(DirectoryLister, AFolderGoneBeforeItsSecondReadingYieldsNothing)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.writeFile("top/a.cdl64", ""));
    DirectoryLister lister;
    ASSERT_TRUE(lister.init(folder / "top"));
    ASSERT_EQ(::unlink((folder / "top/a.cdl64").c_str()), 0);
    ASSERT_EQ(::rmdir((folder / "top").c_str()), 0);
    EXPECT_FALSE(lister.init(folder / "top"));
    EXPECT_FALSE(lister.next());
}

// Open descriptors of this process.
int openDescriptors()
{
    // On Linux /proc/self/fd has one entry for each open descriptor of the process that reads it.
    int count = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (::readdir(fds))
            ++count;
        ::closedir(fds);
    }
    // With descriptors 0, 1 and 2 open, the loop sees ".", "..", 0, 1, 2 and the one opened here,
    // six in all, and the result is 3.
    return count - 3; // ".", ".." and the one reading them
}

// The scan's walk: each folder read, the walk below it, then read again.
struct TwoPassWalk {
    int folders = 0;
    // The highest count seen right after an init, when the listers of the levels above are still
    // alive. This is the moment when descriptors would pile up.
    int mostOpen = 0;
    bool failed = false;

    // The first pass collects the subfolders, then the recursion runs, then the same lister reads
    // the folder again. A failure at any level sets the shared flag and is never cleared.
    void visit(const NativePath& path)
    {
        DirectoryLister lister;
        if (!lister.init(path)) {
            failed = true;
            return;
        }
        ++folders;
        mostOpen = std::max(mostOpen, openDescriptors());
        // The listing is drained before the walk goes down, so no level is left halfway through
        // its entries.
        std::vector<NativePath> below;
        while (lister.next()) {
            if (lister.isDir())
                below.push_back(path + "/" + lister.name());
        }
        for (const NativePath& next : below)
            visit(next);
        int files = 0;
        // By now the whole tree below has been walked by other listers, and this one must still be
        // able to return to its folder.
        if (!lister.init(path)) {
            failed = true;
            return;
        }
        while (lister.next())
            files += lister.isDir() ? 0 : 1;
        // The tree this walks has exactly one file in each folder, so another count means that the
        // second reading lost or repeated an entry.
        failed = failed || files != 1;
    }
};

// A tree far deeper than the descriptor limit, walked as a scan walks it, in a child process
// whose limit is lowered to 64: every folder is read both times, and the descriptors held
// stay well inside the limit.
TEST(DirectoryLister, ADeepTreeStaysWithinTheDescriptorLimit)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    const int depth = 400;
    NativePath relative = "d";
    // Each turn writes a file into the current folder and then lengthens the path: d, d/d, d/d/d
    // and so on. That gives 400 nested folders with one file each, and the path left over at the
    // end is never created.
    for (int level = 0; level < depth; ++level) {
        ASSERT_TRUE(folder.writeFile(relative + "/f.cdl64", ""));
        relative += "/d";
    }
    // Forked after the tree is built, so the lowered limit affects neither the setup nor later
    // tests. The child reports by exit code, as a failed assertion there would not reach the
    // parent.
    const pid_t child = ::fork();
    if (child == 0) {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        // Only the soft limit changes. Holding one descriptor per level would use up 64 long
        // before level 400.
        limit.rlim_cur = 64;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(2);
        // Descriptors inherited from the parent are counted first, so that only those opened by
        // the walk are measured. With a limit of 64 the walk may hold at most 64 / 8 + 1, which is
        // 9, and at the end the count must be back at this value.
        const int before = openDescriptors();
        TwoPassWalk walk;
        walk.visit(folder / "d");
        // The folder count catches a walk that ends early without an error, for example when a
        // subfolder is not listed as one.
        if (walk.failed || walk.folders != depth)
            ::_exit(3);
        // An eighth of the limit at most, besides what the process had open already.
        if (walk.mostOpen - before > 64 / 8 + 1)
            ::_exit(4);
        ::_exit(openDescriptors() == before ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Must hold before the exit code is read, which has a meaning only for a child that ended by
    // itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "2: no limit set, 3: a folder not read twice, 4: too many held, 5: left open";
}

} // namespace
} // namespace r13::test
