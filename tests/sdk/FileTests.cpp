// BrowseFiles and GeFRename on real temporary folders, and the round trip of the commit's
// renaming for names that are not plain ASCII.

#include "PluginNaming.h"
#include "SdkFixture.h"

#include <unistd.h>

#include <vector>

namespace r13::test {
namespace {

struct Entry {
    std::string name;
    bool isDir;
    bool operator==(const Entry& other) const { return name == other.name && isDir == other.isDir; }
};

void PrintTo(const Entry& entry, std::ostream* out)
{
    *out << entry.name << (entry.isDir ? "/" : "");
}

// Every entry the lister yields for `folder`, with its directory flag.
std::vector<Entry> List(BrowseFiles& browse, const Filename& folder)
{
    std::vector<Entry> entries;
    browse.Init(folder, BROWSEFILESFLAGS_0);
    while (browse.GetNext())
        entries.push_back(Entry{browse.GetFilename().GetNative(), browse.IsDir() != FALSE});
    return entries;
}

const char* const kSuffixes[] = {"cof", "cob", "cdl", "cdl64", "pyp", "pype", "pypv", "dylib"};

// 1 for a plug-in file, 2 for a deactivated file, 0 for neither, as the catalogue tells them.
int Classify(const Filename& name)
{
    for (const char* suffix : kSuffixes) {
        if (name.CheckSuffix(String(suffix)))
            return 1;
    }
    for (const char* suffix : kSuffixes) {
        if (name.CheckSuffix(String(suffix) + String("_DEACT")))
            return 2;
    }
    return 0;
}

// The catalogue's scan: all sub-folders first (never "res" or "Varnel"), then the folder
// itself if one of its files qualifies. One lister per level.
void RecursivePluginFinder(Filename folder, std::vector<std::string>& found)
{
    AutoAlloc<BrowseFiles> browse;
    if (!browse)
        return;
    browse->Init(folder, BROWSEFILESFLAGS_0);
    while (browse->GetNext()) {
        const Filename name = browse->GetFilename();
        if (browse->IsDir() && name.GetFileString() != String("res") &&
            name.GetFileString() != String("Varnel"))
            RecursivePluginFinder(folder + name, found);
    }
    browse->Init(folder, BROWSEFILESFLAGS_0);
    while (browse->GetNext()) {
        if (!browse->IsDir() && Classify(browse->GetFilename()) != 0) {
            found.push_back(folder.GetNative());
            return;
        }
    }
}

// Renames every file of `folder` of one kind as the commit's passes do; returns how many
// renames the host accepted.
int RenamePass(const Filename& folder, bool deactivate)
{
    int renamed = 0;
    AutoAlloc<BrowseFiles> browse;
    if (!browse)
        return 0;
    browse->Init(folder, BROWSEFILESFLAGS_0);
    while (browse->GetNext()) {
        const Filename name = browse->GetFilename();
        if (browse->IsDir() || Classify(name) != (deactivate ? 1 : 2))
            continue;
        const Filename oldPath = folder + name;
        if (oldPath.GetString().FindFirst(String("Varnel"), nullptr, 0))
            continue;
        if (GeFRename(oldPath, RenamedPath(folder, name, deactivate)))
            ++renamed;
    }
    return renamed;
}

class SdkFiles : public SdkFixture {
protected:
    NativePath Folder(const std::string& relative) const { return joinPath(tree.base(), relative); }
    void Link(const NativePath& target, const NativePath& link)
    {
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
    }
};

TEST_F(SdkFiles, TheListerYieldsOneElementNamesInTheHostsOrderWithDirectories)
{
    const NativePath dir = Folder("list");
    for (const char* file : {"b.cdl64", "a.txt", "_x", "10", "9", "\xC3\xA4.pyp"})
        TestTree::write(joinPath(dir, file));
    TestTree::makeFolder(joinPath(dir, "A/inner"));
    Link(joinPath(dir, "A"), joinPath(dir, "link"));
    Link(joinPath(dir, "gone"), joinPath(dir, "broken"));

    AutoAlloc<BrowseFiles> browse;
    ASSERT_NE(browse.Get(), nullptr);
    // Digits before '_' before letters, letters without case, a prefix first, bytes of
    // non-ASCII characters after 'z'. A link to a folder is a folder, a broken link a file.
    const std::vector<Entry> expected = {
        {"10", false},     {"9", false},     {"_x", false},
        {"A", true},       {"a.txt", false}, {"b.cdl64", false},
        {"broken", false}, {"link", true},   {"\xC3\xA4.pyp", false}};
    EXPECT_EQ(List(*browse, Native(dir)), expected);
    // One path element each: joined to the folder it names an existing entry.
    browse->Init(Native(dir), BROWSEFILESFLAGS_0);
    while (browse->GetNext()) {
        const Filename name = browse->GetFilename();
        EXPECT_EQ(name.GetNative().find('/'), std::string::npos);
        EXPECT_TRUE(TestTree::exists((Native(dir) + name).GetNative())) << name.GetNative();
    }
}

TEST_F(SdkFiles, InitStartsOverAndAMissingFolderYieldsNothing)
{
    const NativePath dir = Folder("again");
    for (const char* file : {"a", "b", "c"})
        TestTree::write(joinPath(dir, file));
    AutoAlloc<BrowseFiles> browse;
    ASSERT_NE(browse.Get(), nullptr);
    ASSERT_TRUE(browse->Init(Native(dir), BROWSEFILESFLAGS_0));
    ASSERT_TRUE(browse->GetNext());
    ASSERT_TRUE(browse->GetNext());
    EXPECT_EQ(browse->GetFilename().GetNative(), "b");
    EXPECT_EQ(List(*browse, Native(dir)),
              (std::vector<Entry>{{"a", false}, {"b", false}, {"c", false}}));

    EXPECT_FALSE(browse->Init(Native(Folder("missing")), BROWSEFILESFLAGS_0));
    EXPECT_FALSE(browse->GetNext());
    EXPECT_EQ(List(*browse, Native(Folder("missing"))), std::vector<Entry>{});
    // A file is no folder either.
    EXPECT_TRUE(List(*browse, Native(joinPath(dir, "a"))).empty());
}

TEST_F(SdkFiles, ARecursiveScanThroughALinkCycleEnds)
{
    // root: x.cdl64, A/B/x.cdl64, A/up -> root (a cycle), Linked -> A/B (no cycle),
    // res/x.cdl64 and Varnel/x.cdl64 (never entered).
    const NativePath root = Folder("scan/plugins");
    TestTree::write(joinPath(root, "x.cdl64"));
    TestTree::write(joinPath(root, "A/B/x.cdl64"));
    TestTree::write(joinPath(root, "A/readme.txt"));
    TestTree::write(joinPath(root, "res/x.cdl64"));
    TestTree::write(joinPath(root, "Varnel/x.cdl64"));
    Link(root, joinPath(root, "A/up"));
    Link(joinPath(root, "A/B"), joinPath(root, "Linked"));

    std::vector<std::string> found;
    RecursivePluginFinder(Native(root), found);
    EXPECT_EQ(found,
              (std::vector<std::string>{joinPath(root, "A/B"), joinPath(root, "Linked"), root}));
}

TEST_F(SdkFiles, NoListerWhenTheHostOrTheMemoryRefuses)
{
    const long long before = harness.host().allocator().liveBlocks();
    harness.host().allocator().failAt(1);
    {
        AutoAlloc<BrowseFiles> browse;
        EXPECT_EQ(browse.Get(), nullptr);
    }
    // The SDK calls through t_C4DOS, which is the harness's table: wrapping it now counts.
    harness.table().lister_new = []() -> R13Lister* { return nullptr; };
    {
        AutoAlloc<BrowseFiles> browse;
        EXPECT_EQ(browse.Get(), nullptr);
        std::vector<std::string> found;
        TestTree::write(joinPath(Folder("none"), "x.cdl64"));
        RecursivePluginFinder(Native(Folder("none")), found);
        EXPECT_TRUE(found.empty());
    }
    EXPECT_EQ(harness.host().allocator().liveBlocks(), before);
    EXPECT_EQ(harness.host().allocator().strayReleases(), 0);
}

TEST_F(SdkFiles, RenameNeverReplacesAnExistingFile)
{
    const NativePath dir = Folder("rename");
    const NativePath a = TestTree::write(joinPath(dir, "x.cdl"), "active");
    const NativePath b = TestTree::write(joinPath(dir, "x.cdl_DEACT"), "inactive");
    EXPECT_FALSE(GeFRename(Native(b), Native(a)));
    EXPECT_EQ(TestTree::read(a), "active");
    EXPECT_EQ(TestTree::read(b), "inactive");

    const NativePath c = joinPath(dir, "y.cdl");
    EXPECT_TRUE(GeFRename(Native(a), Native(c)));
    EXPECT_FALSE(TestTree::exists(a));
    EXPECT_EQ(TestTree::read(c), "active");
    EXPECT_FALSE(GeFRename(Native(a), Native(joinPath(dir, "z.cdl")))) << "the source is gone";
}

TEST_F(SdkFiles, NamesThatAreNotPlainAsciiSurviveScanRenameAndBackByteForByte)
{
    // A folder and a file whose names are not UTF-8 (Latin-1 bytes), and a file with a
    // character outside the Basic Multilingual Plane: found by the scan, renamed by the
    // commit's passes from the scanned folder, and back, with every byte kept.
    const NativePath root = Folder("bytes/plugins");
    const NativePath dir = joinPath(root, "Outils caf\xE9s");
    const std::string notUtf8 = "caf\xE9.cdl64";
    const std::string plug = "\xF0\x9F\x94\x8Ctool.cdl64";
    TestTree::write(joinPath(dir, notUtf8), "one");
    TestTree::write(joinPath(dir, plug), "two");
    TestTree::write(joinPath(dir, "readme.txt"), "three");

    std::vector<std::string> found;
    RecursivePluginFinder(Native(root), found);
    ASSERT_EQ(found, std::vector<std::string>{dir});
    const Filename folder = Native(found[0]);

    EXPECT_EQ(RenamePass(folder, true), 2);
    EXPECT_EQ(TestTree::files(dir),
              (std::vector<std::string>{notUtf8 + "_DEACT", "readme.txt", plug + "_DEACT"}));
    EXPECT_EQ(TestTree::read(joinPath(dir, notUtf8 + "_DEACT")), "one");
    EXPECT_EQ(RenamePass(folder, true), 0) << "nothing qualifies twice";

    found.clear();
    RecursivePluginFinder(Native(root), found);
    ASSERT_EQ(found, std::vector<std::string>{dir})
        << "a folder of deactivated files is still found";
    EXPECT_EQ(RenamePass(Native(found[0]), false), 2);
    EXPECT_EQ(TestTree::files(dir), (std::vector<std::string>{notUtf8, "readme.txt", plug}));
    EXPECT_EQ(TestTree::read(joinPath(dir, notUtf8)), "one");
    EXPECT_EQ(TestTree::read(joinPath(dir, plug)), "two");
}

} // namespace
} // namespace r13::test
