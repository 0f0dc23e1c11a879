// The host's own settings file (prefs/r13host.ini under --user), where a dialog's place is
// kept when it closes, under a full disk and with something other than a file in its place.
// Through the r13host binary and its desktop front-end, off screen: a save either replaces
// the file whole or leaves it as it was and says so once; what is not a regular file of a
// sensible size is neither read nor written, and the host says in one line that it starts
// without the remembered places.

#include "hostile/HostileSupport.h"

#include "core/files/FileOps.h"
#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {
namespace {

// A settings file that keeps another dialog's place and an entry of another group; Varnel's
// place is added by a save.
const std::string kKept =
    "[dialogs]\n1057400=@Rect(10 20 300 200)\n\n[other]\nkey=kept as it was\n";

// Whether `text` is kKept with Varnel's place added, whole.
bool isKeptWithVarnelsPlace(const std::string& text)
{
    // Varnel's place after the other dialog's, then the group kept as it was; the host may
    // add groups of its own after it (whether the dialog was maximised, the host's window).
    const std::string head = "[dialogs]\n1057400=@Rect(10 20 300 200)\n1027318=@Rect(";
    const std::string kept = ")\n\n[other]\nkey=kept as it was\n";
    return text.compare(0, head.size(), head) == 0 &&
           text.find(kept, head.size()) != std::string::npos && text.back() == '\n';
}

// Varnel's dialog opened and closed in the desktop front-end: the close saves its place.
BinaryRun openAndCloseVarnel(const TestTree& tree, const NativePath& user,
                             const std::function<void()>& beforeStart = {})
{
    const NativePath script =
        TestTree::write(joinPath(tree.base(), "close.r13script"), "command 1027318\nclose\n");
    return runHostBinary({"--startup", tree.startup(), "--user", user, "--script", script},
                         beforeStart);
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return found;
}

// A small file system, mounted for the test and gone with it; mounted() is false where the
// test may not mount one.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const NativePath& at) : at_(at)
    {
        TestTree::makeFolder(at_);
        mounted_ = ::mount("r13test", at_.c_str(), "tmpfs", 0, "size=1m,nr_inodes=200") == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

    // Writes a file until the file system has no page left, then frees `pagesLeft` again.
    void fill(int pagesLeft) const
    {
        const int fd = ::open(joinPath(at_, "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string page(4096, 'f');
        off_t size = 0;
        ssize_t written = 0;
        while ((written = ::write(fd, page.data(), page.size())) > 0)
            size += written;
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(::ftruncate(fd, size - pagesLeft * 4096), 0);
        ::close(fd);
    }

private:
    NativePath at_;
    bool mounted_ = false;
};

struct FailedSave {
    const char* name;
    int freePages; // on a small file system; -1: a write failing with EFBIG (a size limit)
    const char* cause;
};

void PrintTo(const FailedSave& c, std::ostream* out)
{
    *out << c.name;
}

class PreferencesSave : public ::testing::TestWithParam<FailedSave> {};

// The save either replaced the file whole or left it as it was and said so once. With a
// page free the new file may fit; with none, or a write that fails, it cannot.
TEST_P(PreferencesSave, ReplacesTheFileWholeOrLeavesItAndSaysSoOnce)
{
    const FailedSave& c = GetParam();
    const bool fullDisk = c.freePages >= 0;
    TestTree tree;
    installVarnel(tree);
    SmallFileSystem small(joinPath(tree.base(), "small"));
    if (fullDisk && !small.mounted())
        GTEST_SKIP() << "no file system can be mounted here; the failing write stands in";
    const NativePath user = fullDisk ? joinPath(tree.base(), "small/user") : tree.user();
    const NativePath settings = joinPath(user, "prefs/r13host.ini");
    TestTree::write(settings, kKept);
    if (fullDisk)
        small.fill(c.freePages);

    const BinaryRun run = openAndCloseVarnel(tree, user, [&] {
        if (fullDisk)
            return;
        // Any write past these bytes fails with EFBIG, as a write to a full disk fails.
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit {
            32, 32
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(run.end.exited) << run.end.describe() << run.out << run.err;
    EXPECT_EQ(run.end.status, 0) << run.out << run.err;
    EXPECT_EQ(TestTree::files(joinPath(user, "prefs")), std::vector<NativePath>{"r13host.ini"})
        << "no temporary file left";
    const std::string now = TestTree::read(settings);
    const std::vector<std::string> said = linesStartingWith(
        run.out, "r13host: the remembered places of dialogs could not be saved, " + settings +
                     " is left as it was (" + c.cause + ")");
    if (c.freePages > 0 && now != kKept) {
        EXPECT_TRUE(isKeptWithVarnelsPlace(now)) << "replaced, but not whole: " << now;
        EXPECT_TRUE(said.empty()) << run.out;
    } else {
        EXPECT_EQ(now, kKept);
        EXPECT_EQ(said.size(), 1u) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, PreferencesSave,
                         ::testing::Values(FailedSave{"onePageFree", 1, "No space left on device"},
                                           FailedSave{"aFullDisk", 0, "No space left on device"},
                                           FailedSave{"aFailingWrite", -1, "File too large"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A save that can be made replaces the file whole, keeping what else it held: the host's own
// writer keeps the entries it does not know, as Qt's did.
TEST(PreferencesSave, ReplacesTheFileWholeKeepingItsOtherEntries)
{
    TestTree tree;
    installVarnel(tree);
    const NativePath settings = joinPath(tree.user(), "prefs/r13host.ini");
    const std::string others = "[dialogs]\n1057400=@Rect(10 20 300 200)\n\n[other]\nkey=kept\n";
    TestTree::write(settings, others);
    const BinaryRun run = openAndCloseVarnel(tree, tree.user());
    ASSERT_TRUE(run.end.exited && run.end.status == 0) << run.end.describe() << run.out << run.err;
    const std::string saved = TestTree::read(settings);
    for (const char* kept : {"[dialogs]\n", "\n1057400=@Rect(10 20 300 200)\n", "\n1027318=@Rect(",
                             "\n[other]\nkey=kept\n"})
        EXPECT_NE(saved.find(kept), std::string::npos) << saved;
    EXPECT_TRUE(linesStartingWith(run.out, "r13host: the remembered").empty()) << run.out;
}

// A save cut short by a kill leaves its temporary file beside the settings file. The next
// host removes such files, and only those: its own names (the file's name and six letters
// or digits), regular files, that no save holds locked (another host saving meanwhile).
TEST(PreferencesSave, RemovesTheTemporaryFilesAKillLeftAndNothingElse)
{
    TestTree tree;
    installVarnel(tree);
    const NativePath prefs = joinPath(tree.user(), "prefs");
    const NativePath settings = joinPath(prefs, "r13host.ini");
    TestTree::write(settings, kKept);
    const NativePath leftByKills[] = {joinPath(prefs, "r13host.ini.Ab12Cd"),
                                      joinPath(prefs, "r13host.ini.zzzzzz")};
    for (const NativePath& left : leftByKills)
        TestTree::write(left, "[dialogs]\n1057400=@Rect(10 20");
    const NativePath others[] = {
        joinPath(prefs, "r13host.ini.Ab12C"),        // five letters: not a name a save makes
        joinPath(prefs, "r13host.ini.Ab12Cd7"),      // seven
        joinPath(prefs, "r13host.ini.Ab-2Cd"),       // not a letter or a digit
        joinPath(prefs, "other.ini.Ab12Cd"),         // another file's
        joinPath(tree.user(), "r13host.ini.Ab12Cd"), // not beside the file
    };
    for (const NativePath& other : others)
        TestTree::write(other, "kept");
    const NativePath held = joinPath(prefs, "r13host.ini.Held01");
    TestTree::write(held, "another host's save under way");
    const int lock = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const NativePath folder = joinPath(prefs, "r13host.ini.Folder");
    TestTree::makeFolder(folder);
    const NativePath link = joinPath(prefs, "r13host.ini.Link01");
    ASSERT_EQ(::symlink("r13host.ini.Ab12C", link.c_str()), 0);

    const BinaryRun run = openAndCloseVarnel(tree, tree.user());
    ::close(lock);
    ASSERT_TRUE(run.end.exited && run.end.status == 0) << run.end.describe() << run.out << run.err;
    EXPECT_TRUE(isKeptWithVarnelsPlace(TestTree::read(settings))) << TestTree::read(settings);
    for (const NativePath& left : leftByKills)
        EXPECT_FALSE(TestTree::exists(left)) << left;
    for (const NativePath& other : others)
        EXPECT_EQ(TestTree::read(other), "kept") << other;
    EXPECT_TRUE(TestTree::exists(held)) << "a save under way keeps its file";
    EXPECT_TRUE(TestTree::exists(folder));
    struct stat info;
    EXPECT_TRUE(::lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode));
}

// ------------------------------------------------------------ not a file in its place

struct NotAFile {
    const char* name;
    std::function<void(const TestTree&, const NativePath& settings)> make;
    const char* why;
    // What must still stand there afterwards.
    std::function<void(const TestTree&, const NativePath& settings)> unchanged;
};

void PrintTo(const NotAFile& c, std::ostream* out)
{
    *out << c.name;
}

mode_t kindAt(const NativePath& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

class PreferencesInPlace : public ::testing::TestWithParam<NotAFile> {};

TEST_P(PreferencesInPlace, IsLeftAloneAndTheHostSaysItStartsWithoutThem)
{
    const NotAFile& c = GetParam();
    TestTree tree;
    installVarnel(tree);
    const NativePath settings = joinPath(tree.user(), "prefs/r13host.ini");
    TestTree::makeFolder(joinPath(tree.user(), "prefs"));
    c.make(tree, settings);

    const BinaryRun run = openAndCloseVarnel(tree, tree.user());
    ASSERT_TRUE(run.end.exited) << run.end.describe() << run.out << run.err;
    EXPECT_EQ(run.end.status, 0) << run.out << run.err;
    const std::vector<std::string> said = linesStartingWith(
        run.out,
        "r13host: starting without the remembered places of dialogs: " + settings + " " + c.why);
    EXPECT_EQ(said.size(), 1u) << run.out;
    EXPECT_TRUE(linesStartingWith(run.out, "r13host: the remembered").empty()) << run.out;
    c.unchanged(tree, settings);
}

NativePath outside(const TestTree& tree, const char* name)
{
    return joinPath(tree.base(), name);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PreferencesInPlace,
    ::testing::Values(
        // Opening it for reading would wait for a writer for ever.
        NotAFile{
            "aNamedPipe",
            [](const TestTree&, const NativePath& s) { ASSERT_EQ(::mkfifo(s.c_str(), 0644), 0); },
            "is a named pipe",
            [](const TestTree&, const NativePath& s) { EXPECT_EQ(kindAt(s), S_IFIFO); }},
        NotAFile{"aLinkToANamedPipe",
                 [](const TestTree& tree, const NativePath& s) {
                     ASSERT_EQ(::mkfifo(outside(tree, "pipe").c_str(), 0644), 0);
                     ASSERT_EQ(::symlink(outside(tree, "pipe").c_str(), s.c_str()), 0);
                 },
                 "is a symbolic link",
                 [](const TestTree& tree, const NativePath& s) {
                     EXPECT_EQ(kindAt(s), S_IFLNK);
                     EXPECT_EQ(kindAt(outside(tree, "pipe")), S_IFIFO);
                 }},
        // A save renamed over what the link pointed to: a device node, in the field.
        NotAFile{"aLinkToAFileElsewhere",
                 [](const TestTree& tree, const NativePath& s) {
                     TestTree::write(outside(tree, "elsewhere.ini"), kKept);
                     ASSERT_EQ(::symlink(outside(tree, "elsewhere.ini").c_str(), s.c_str()), 0);
                 },
                 "is a symbolic link",
                 [](const TestTree& tree, const NativePath& s) {
                     EXPECT_EQ(kindAt(s), S_IFLNK);
                     EXPECT_EQ(TestTree::read(outside(tree, "elsewhere.ini")), kKept);
                 }},
        NotAFile{"aFolder", [](const TestTree&, const NativePath& s) { TestTree::makeFolder(s); },
                 "is a folder",
                 [](const TestTree&, const NativePath& s) { EXPECT_EQ(kindAt(s), S_IFDIR); }},
        // Read whole, it cost seconds and gigabytes.
        NotAFile{"aHugeSparseFile",
                 [](const TestTree&, const NativePath& s) { writeSparse(s, 4LL << 30); },
                 "is larger than 1048576 bytes",
                 [](const TestTree&, const NativePath& s) {
                     struct stat file;
                     ASSERT_EQ(::stat(s.c_str(), &file), 0);
                     EXPECT_EQ(file.st_size, 4LL << 30);
                 }}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace r13::test
