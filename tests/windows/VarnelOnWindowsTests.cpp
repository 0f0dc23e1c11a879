// Varnel built for Windows, loaded and driven by the Windows test host on real files.

#include "TestHost.h"
#include "WindowsPaths.h"
#include "WindowsTree.h"

#include "cases/VarnelCases.h"
#include "cases/VarnelIds.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace r13::test {
namespace {

using Lines = std::vector<std::string>;

// Varnel installed in a fresh tree; open() starts the host and opens the dialog.
class VarnelOnWindows : public ::testing::Test {
protected:
    void open()
    {
        host.start();
        ASSERT_TRUE(host.hasCommand(kVarnelId));
        ASSERT_TRUE(host.invoke(kVarnelId));
        ASSERT_TRUE(host.dialogOpen());
    }
    void commit()
    {
        host.answer(true);
        host.send(IDC_COMMIT);
        EXPECT_EQ(host.unansweredBoxes(), 0);
    }
    std::string user(const std::string& path) { return joinPath(tree.userPlugins(), path); }

    WindowsTree tree;
    std::string varnelFolder = installVarnel(tree);
    TestHost host{tree.startup(), tree.user()};
};

TEST_F(VarnelOnWindows, StartsWithItsTwoLinesRegistersItsCommandAndReturnsEveryBlock)
{
    host.start();
    const Lines expected(std::begin(cases::kStartLines), std::end(cases::kStartLines));
    EXPECT_EQ(host.pluginLines(), expected);
    EXPECT_TRUE(host.hasCommand(kVarnelId));
    // The host's line on a module follows what the module printed while it started.
    EXPECT_EQ(host.console(), Lines({expected[0], expected[1],
                                     "wintesthost: loaded: " +
                                         joinPath(varnelFolder, "Varnel." R13_MODULE_SUFFIX)}));

    // The dialog used from opening to closing: move, commit, rescan; then the end gives all
    // back.
    WindowsTree::write(user("F/f." R13_MODULE_SUFFIX));
    ASSERT_TRUE(host.invoke(kVarnelId));
    EXPECT_EQ(host.dialogTitle(), "Varnel - Plug-in Manager");
    EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), Lines({"F"}));
    host.send(IDM_DEACTIVATE_ALL);
    commit();
    host.send(IDM_RESCAN);
    EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines({"F"}));
    host.send(IDC_CLOSE);
    EXPECT_FALSE(host.dialogOpen());
    EXPECT_GT(host.liveAllocations(), 0) << "the command object and its dialog live on";
    host.end();
    EXPECT_EQ(host.liveAllocations(), 0);
}

// The menus and the commands that reach past the lists: the manual is the PDF beside the
// module, joined with a backslash; a restart is asked first and only a Yes asks the host.
TEST_F(VarnelOnWindows, TheMenusOpenTheManualBesideTheModuleAndARestartAsksFirst)
{
    open();
    EXPECT_EQ(host.menuIds(),
              std::vector<int32_t>({IDM_COMMIT, IDM_RESCAN, IDM_RESTART, IDM_CLOSE,
                                    IDM_ACTIVATE_SELECTED, IDM_DEACTIVATE_SELECTED,
                                    IDM_ACTIVATE_ALL, IDM_DEACTIVATE_ALL, IDM_MANUAL, IDM_ABOUT}));
    host.send(IDM_MANUAL);
    EXPECT_EQ(host.openedFiles(), Lines({joinPath(varnelFolder, "Varnel.pdf")}));

    host.answer(false);
    host.send(IDC_RESTART);
    EXPECT_EQ(host.restartsAsked(), 0);
    host.answer(true);
    host.send(IDM_RESTART);
    EXPECT_EQ(host.restartsAsked(), 1);
    host.send(IDM_ABOUT);
    ASSERT_EQ(host.boxes().size(), 3u);
    EXPECT_EQ(host.boxes()[0].rfind("Restart the host now?", 0), 0u) << host.boxes()[0];
    EXPECT_EQ(host.boxes()[2].rfind("Varnel", 0), 0u) << host.boxes()[2];
    EXPECT_NE(host.boxes()[2].find("Version 1.0 for the R13 API."), std::string::npos);
    EXPECT_EQ(host.unansweredBoxes(), 0);
}

TEST(VarnelOnWindowsScan, ClassifiesAFolderByTheKindOfItsFile)
{
    for (const cases::Kind& c : cases::kKinds) {
        SCOPED_TRACE(std::string(c.entry) + (c.isFolder ? " (a folder)" : ""));
        WindowsTree tree;
        installVarnel(tree);
        const std::string folder = joinPath(tree.userPlugins(), "F");
        if (c.isFolder)
            WindowsTree::makeFolder(joinPath(folder, c.entry));
        else
            WindowsTree::write(joinPath(folder, c.entry));
        TestHost host(tree.startup(), tree.user());
        host.start();
        ASSERT_TRUE(host.invoke(kVarnelId));
        const std::string list = c.list;
        EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), list == "active" ? Lines({"F"}) : Lines());
        EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), list == "inactive" ? Lines({"F"}) : Lines());
    }
}

// The scan's order and the names it spares: the start-up root first, each folder after
// the folders below it, "res" and "Varnel" never entered, and both compared exactly, so
// that "RES" and "varnel" are folders like any other.
TEST_F(VarnelOnWindows, ListsFoldersAfterTheirSubFoldersAndSparesResAndVarnelExactly)
{
    WindowsTree::write(joinPath(tree.startupPlugins(), "loose.cdl64"));
    WindowsTree::write(user("A/a.cdl64"));
    WindowsTree::write(user("B/b.pyp"));
    WindowsTree::write(user("B/N/n.cof"));
    WindowsTree::write(user("B/res/r.cdl64"));
    WindowsTree::write(user("C/RES/q.cdl64"));
    WindowsTree::write(user("D/varnel/w.cdl64_DEACT"));
    WindowsTree::write(user("Varnel/v.cdl64"));
    WindowsTree::write(user("Varnel Tools/t.dylib"));
    open();
    EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), Lines({"plugins", "A", "N", "B", "RES", "Varnel Tools"}));
    EXPECT_EQ(host.ids(IDC_ACTIVE_LIST), std::vector<int32_t>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines({"varnel"}));

    // "varnel" is not "Varnel": its file is activated; "Varnel Tools" holds "Varnel" in
    // its path, so its file is never renamed.
    host.send(IDM_ACTIVATE_ALL);
    host.select(IDC_ACTIVE_LIST, {5});
    host.send(IDC_DEACTIVATE_SELECTED);
    commit();
    EXPECT_EQ(WindowsTree::files(user("D")), Lines({"varnel/w.cdl64"}));
    EXPECT_EQ(WindowsTree::files(user("Varnel Tools")), Lines({"t.dylib"}));
    EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines());
}

TEST_F(VarnelOnWindows, ListsSiblingFoldersInTheListingsNameOrder)
{
    // Made in another order than they are listed in.
    for (auto it = std::rbegin(cases::kListingOrder); it != std::rend(cases::kListingOrder); ++it)
        WindowsTree::write(user(std::string(*it) + "\\p.cdl64"));
    open();
    EXPECT_EQ(host.rows(IDC_ACTIVE_LIST),
              Lines(std::begin(cases::kListingOrder), std::end(cases::kListingOrder)));
}

TEST(VarnelOnWindowsCommit, EachFileGetsTheNameItsMoveGivesIt)
{
    for (const cases::Rename& c : cases::kRenames) {
        SCOPED_TRACE(c.before);
        WindowsTree tree;
        installVarnel(tree);
        const std::string folder = joinPath(tree.userPlugins(), "F");
        WindowsTree::write(joinPath(folder, c.before), "the module's bytes");
        TestHost host(tree.startup(), tree.user());
        host.start();
        ASSERT_TRUE(host.invoke(kVarnelId));
        host.send(c.deactivate ? IDM_DEACTIVATE_ALL : IDM_ACTIVATE_ALL);
        host.answer(true);
        host.send(IDC_COMMIT);
        EXPECT_EQ(WindowsTree::files(folder), Lines({c.after}));
        EXPECT_EQ(host.rows(c.deactivate ? IDC_INACTIVE_LIST : IDC_ACTIVE_LIST), Lines({"F"}));
        EXPECT_TRUE(host.refusedRenames().empty());
    }
}

// Names as a Mac may list them, decomposed or composed: listed and renamed by their bytes.
TEST(VarnelOnWindowsCommit, AFolderOfUnicodeNamesIsListedAndRenamedByItsBytes)
{
    for (const cases::NamedFolder& c : cases::kNamedFolders) {
        SCOPED_TRACE(c.files[0]);
        WindowsTree tree;
        installVarnel(tree);
        const std::string folder = joinPath(tree.userPlugins(), c.folder);
        Lines after;
        for (int i = 0; i < 2; ++i) {
            if (c.files[i])
                WindowsTree::write(joinPath(folder, c.files[i]), "the module's bytes");
            if (c.after[i])
                after.push_back(c.after[i]);
        }
        TestHost host(tree.startup(), tree.user());
        host.start();
        ASSERT_TRUE(host.invoke(kVarnelId));
        EXPECT_EQ(host.rows(c.deactivate ? IDC_ACTIVE_LIST : IDC_INACTIVE_LIST), Lines({c.folder}));
        host.send(c.deactivate ? IDM_DEACTIVATE_ALL : IDM_ACTIVATE_ALL);
        host.answer(true);
        host.send(IDC_COMMIT);
        EXPECT_EQ(WindowsTree::files(folder), after);
        EXPECT_EQ(host.rows(c.deactivate ? IDC_INACTIVE_LIST : IDC_ACTIVE_LIST), Lines({c.folder}));
        EXPECT_EQ(host.rows(c.deactivate ? IDC_ACTIVE_LIST : IDC_INACTIVE_LIST), Lines());
        EXPECT_TRUE(host.refusedRenames().empty());
    }
}

// A rename the system refuses is skipped, nothing is lost or replaced, and the lists show
// the disk as it is. A read-only file is renamed: the attribute guards a file's content,
// not its name.
TEST(VarnelOnWindowsCommit, ARenameTheSystemRefusesIsSkippedAndTheListsShowTheDisk)
{
    enum class Hold { ExistingTarget, OpenWithoutSharing, ReadOnly };
    struct Case {
        const char* name;
        Hold hold;
        unsigned long error; // the refusal's error code; 0 when the rename goes through
    };
    const Case cases[] = {
        {"a file of the new name exists", Hold::ExistingTarget, ERROR_ALREADY_EXISTS},
        {"the file is held open", Hold::OpenWithoutSharing, ERROR_SHARING_VIOLATION},
        {"the file is read-only", Hold::ReadOnly, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowsTree tree;
        installVarnel(tree);
        const std::string folder = joinPath(tree.userPlugins(), "F");
        const std::string file = joinPath(folder, "tool.cdl64");
        WindowsTree::write(file, "active");
        WindowsTree::write(joinPath(folder, "zz.cof"), "active too");
        if (c.hold == Hold::ExistingTarget)
            WindowsTree::write(file + "_DEACT", "an older copy");
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.hold == Hold::OpenWithoutSharing)
            held = CreateFileW(systemPath(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (c.hold == Hold::ReadOnly)
            SetFileAttributesW(systemPath(file).c_str(), FILE_ATTRIBUTE_READONLY);

        TestHost host(tree.startup(), tree.user());
        host.start();
        ASSERT_TRUE(host.invoke(kVarnelId));
        host.send(IDM_DEACTIVATE_ALL);
        host.answer(true);
        host.send(IDC_COMMIT);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);

        const bool refused = c.error != 0;
        // The other file of the folder is renamed all the same.
        Lines expected = {refused ? "tool.cdl64" : "tool.cdl64_DEACT"};
        if (c.hold == Hold::ExistingTarget)
            expected.push_back("tool.cdl64_DEACT");
        expected.push_back("zz.cof_DEACT");
        EXPECT_EQ(WindowsTree::files(folder), expected);
        // The folder is classified by its first qualifying file as the disk now has it:
        // tool.cdl64, where its rename was refused.
        EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), refused ? Lines({"F"}) : Lines());
        EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), refused ? Lines() : Lines({"F"}));
        ASSERT_EQ(host.refusedRenames().size(), refused ? 1u : 0u);
        if (refused) {
            EXPECT_EQ(host.refusedRenames()[0].from, file);
            EXPECT_EQ(host.refusedRenames()[0].to, file + "_DEACT");
            EXPECT_EQ(host.refusedRenames()[0].error, c.error);
        }
        // Neither file was replaced: each holds what it held.
        EXPECT_EQ(WindowsTree::read(refused ? file : file + "_DEACT"), "active");
        if (c.hold == Hold::ExistingTarget) {
            EXPECT_EQ(WindowsTree::read(file + "_DEACT"), "an older copy");
        }
        SetFileAttributesW(
            systemPath(joinPath(folder, refused ? "tool.cdl64" : "tool.cdl64_DEACT")).c_str(),
            FILE_ATTRIBUTE_NORMAL);
    }
}

// A link that closes a cycle yields nothing: the scan lists its folder once, the loader
// loads Varnel once, and a commit renames nothing outside the roots.
TEST(VarnelOnWindowsScan, ALinkThatClosesACycleYieldsNothingAndNothingOutsideIsRenamed)
{
    for (const cases::LinkCycle& c : cases::kLinkCycles) {
        SCOPED_TRACE(c.name);
        WindowsTree tree;
        installVarnel(tree);
        const std::string outside = joinPath(tree.base(), cases::kOutsideFile);
        WindowsTree::write(outside, "outside");
        const std::string file = joinPath(tree.userPlugins(), c.file);
        WindowsTree::write(file, "inside");
        const std::string link = joinPath(tree.userPlugins(), c.link);
        if (!WindowsTree::link(link, c.target))
            GTEST_SKIP() << "the system makes no symbolic link here: " << link;
        TestHost host(tree.startup(), tree.user());
        host.start();
        EXPECT_EQ(
            std::count(host.console().begin(), host.console().end(),
                       "wintesthost: loaded: " +
                           joinPath(tree.startupPlugins(), "Varnel\\Varnel." R13_MODULE_SUFFIX)),
            1);
        ASSERT_TRUE(host.invoke(kVarnelId));
        EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), Lines({c.row}));
        EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines());
        host.send(IDM_DEACTIVATE_ALL);
        host.answer(true);
        host.send(IDC_COMMIT);
        EXPECT_TRUE(WindowsTree::exists(file + "_DEACT"));
        EXPECT_EQ(WindowsTree::read(outside), "outside");
        EXPECT_EQ(WindowsTree::files(joinPath(tree.base(), "outside")), Lines({"Out/o.cdl64"}));
        EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), Lines());
        EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines({c.row}));
        EXPECT_TRUE(host.refusedRenames().empty());
    }
}

// Roots given with '/', with '\', and with both: the same lists and the same renames.
TEST(VarnelOnWindowsPaths, EitherSeparatorInTheRootsGivesTheSameListsAndRenames)
{
    struct Case {
        const char* name;
        char startupSeparator;
        char userSeparator;
    };
    const Case cases[] = {
        {"backslashes", '\\', '\\'},
        {"forward slashes", '/', '/'},
        {"mixed", '/', '\\'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowsTree tree;
        installVarnel(tree);
        WindowsTree::write(joinPath(tree.userPlugins(), "Outer/o.cdl64"));
        WindowsTree::write(joinPath(tree.userPlugins(), "Outer/Inner/i.pyp_DEACT"));
        auto spelled = [](std::string path, char separator) {
            for (char& ch : path) {
                if (ch == '\\' || ch == '/')
                    ch = separator;
            }
            return path;
        };
        TestHost host(spelled(tree.startup(), c.startupSeparator) + c.startupSeparator,
                      spelled(tree.user(), c.userSeparator));
        host.start();
        ASSERT_TRUE(host.hasCommand(kVarnelId)) << "Varnel found its resources";
        ASSERT_TRUE(host.invoke(kVarnelId));
        EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), Lines({"Outer"}));
        EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines({"Inner"}));
        host.send(IDM_ACTIVATE_ALL);
        host.send(IDM_DEACTIVATE_ALL);
        host.answer(true);
        host.send(IDC_COMMIT);
        EXPECT_EQ(WindowsTree::files(joinPath(tree.userPlugins(), "Outer")),
                  Lines({"Inner/i.pyp_DEACT", "o.cdl64_DEACT"}));
        EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines({"Inner", "Outer"}));
    }
}

// Roots spelt with "." and "..": the host resolves them as the system does without the
// "\\?\" prefix, lists and renames as with the plain roots, and hands the modules its
// start-up folders so resolved (the manual's path is built on them).
TEST(VarnelOnWindowsPaths, RootsSpeltWithDotElementsGiveTheSameListsAndRenames)
{
    WindowsTree tree;
    installVarnel(tree);
    WindowsTree::write(joinPath(tree.userPlugins(), "Outer/o.cdl64"));
    TestHost host(joinPath(tree.base(), "startup\\.\\..\\startup"),
                  joinPath(tree.base(), "nowhere/../user/."));
    host.start();
    ASSERT_TRUE(host.hasCommand(kVarnelId)) << "Varnel found its resources";
    ASSERT_TRUE(host.invoke(kVarnelId));
    EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), Lines({"Outer"}));
    host.send(IDM_DEACTIVATE_ALL);
    host.answer(true);
    host.send(IDC_COMMIT);
    EXPECT_EQ(WindowsTree::files(joinPath(tree.userPlugins(), "Outer")), Lines({"o.cdl64_DEACT"}));
    EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines({"Outer"}));
    host.send(IDM_MANUAL);
    EXPECT_EQ(host.openedFiles(), Lines({joinPath(tree.startupPlugins(), "Varnel\\Varnel.pdf")}));
}

// A plug-in folder deeper than MAX_PATH, and names beyond the Basic Multilingual Plane:
// listed by their names, renamed in place, nothing else touched.
TEST_F(VarnelOnWindows, ReachesPathsBeyondMaxPathAndKeepsNamesOutsideTheBmp)
{
    std::string deep = "Deep";
    while (deep.size() < 300)
        deep += "\\a-rather-long-folder-name-0123456789";
    const std::string deepFolder = user(deep + "\\Long Tool");
    ASSERT_GT(deepFolder.size(), 300u);
    WindowsTree::write(joinPath(deepFolder, "long.cdl64"), "deep");
    const std::string wide = "Pl\xC3\xBCg \xF0\x9F\x8E\x9B Tools";    // "Plüg 🎛 Tools"
    const std::string wideFile = "w\xC3\xABrk-\xF0\x9F\x98\x80.pype"; // "wërk-😀.pype"
    WindowsTree::write(user(wide + "\\" + wideFile), "wide");
    open();
    EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), Lines({"Long Tool", wide}));

    host.send(IDM_DEACTIVATE_ALL);
    commit();
    EXPECT_EQ(WindowsTree::files(deepFolder), Lines({"long.cdl64_DEACT"}));
    EXPECT_EQ(WindowsTree::files(user(wide)), Lines({wideFile + "_DEACT"}));
    EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines({"Long Tool", wide}));
    EXPECT_TRUE(host.refusedRenames().empty());
}

// What the host meets that is no plug-in it can run: each file named with its cause, and
// the host goes on with the next; a module that faults is reported, and the others work.
TEST_F(VarnelOnWindows, ReportsEveryModuleThatCannotRunAndGoesOnWithTheNext)
{
    const std::string bad = joinPath(tree.startupPlugins(), "Bad");
    WindowsTree::write(joinPath(bad, "text." R13_MODULE_SUFFIX), "not a DLL at all");
    WindowsTree::copy(buildPath(R13_TEST_MODULE_DIR "/nomain/nomain." R13_MODULE_SUFFIX),
                      joinPath(bad, "nomain." R13_MODULE_SUFFIX));
    WindowsTree::copy(buildPath(R13_TEST_MODULE_DIR "/faultstart/faultstart." R13_MODULE_SUFFIX),
                      joinPath(bad, "faultstart." R13_MODULE_SUFFIX));
    WindowsTree::write(joinPath(bad, "script.pyp"));
    open();
    const std::string prefix = "wintesthost: ";
    auto has = [&](const std::string& line) {
        const Lines& console = host.console();
        return std::find(console.begin(), console.end(), line) != console.end();
    };
    EXPECT_TRUE(has(prefix + "faulted: " + joinPath(bad, "faultstart." R13_MODULE_SUFFIX) +
                    " (exception 0xC0000005 in request 2)"));
    EXPECT_TRUE(has(prefix + "no c4d_main: " + joinPath(bad, "nomain." R13_MODULE_SUFFIX)));
    EXPECT_TRUE(has(prefix + "not a DLL: " + joinPath(bad, "text." R13_MODULE_SUFFIX) +
                    " (no executable header; error 193)"));
    EXPECT_TRUE(has(prefix + "not loadable by this host: " + joinPath(bad, "script.pyp")));
    EXPECT_TRUE(has(prefix + "loaded: " + joinPath(varnelFolder, "Varnel." R13_MODULE_SUFFIX)));
    // The faulting module printed before it faulted; Varnel's lines follow.
    EXPECT_EQ(host.pluginLines(),
              Lines({"faultstart: about to fault", cases::kStartLines[0], cases::kStartLines[1]}));
    EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), Lines({"Bad"}));
}

// The same module built for the other architecture: a DLL the loader refuses (error 193),
// told apart from a file that is no DLL. The test command hands over its path.
TEST_F(VarnelOnWindows, ADllOfTheOtherArchitectureIsNamedAsSuch)
{
    const char* other = std::getenv("R13_OTHER_ARCH_MODULE");
    if (!other || !*other)
        GTEST_SKIP() << "R13_OTHER_ARCH_MODULE names no module of the other architecture";
    const std::string copy = joinPath(tree.startupPlugins(), "Other\\Other." R13_MODULE_SUFFIX);
    WindowsTree::makeFolder(joinPath(tree.startupPlugins(), "Other"));
    WindowsTree::copy(buildPath(other), copy);
    open();
#if defined(_WIN64)
    const char* kind = "x86";
#else
    const char* kind = "x64";
#endif
    const Lines& console = host.console();
    EXPECT_NE(std::find(console.begin(), console.end(),
                        "wintesthost: a DLL of another architecture: " + copy + " (built for " +
                            kind + "; error 193)"),
              console.end());
    EXPECT_TRUE(host.hasCommand(kVarnelId));
}

// A deactivated module on a volume that makes short (8.3) names: "winprobe.cdl64_DEACT"
// (or ".cdl_DEACT") also has a short name like "WINPRO~1.CDL", which a search for "*.cdl"
// finds. The host tests the long name's suffix alone, so the module is not loaded, and
// Varnel lists its folder as inactive.
TEST_F(VarnelOnWindows, ADeactivatedModuleIsNotLoadedThroughItsShortName)
{
    const std::string folder = joinPath(tree.userPlugins(), "Probe");
    WindowsTree::copy(buildPath(R13_TEST_MODULE_DIR "/winprobe"), folder);
    const std::string active = joinPath(folder, "winprobe." R13_MODULE_SUFFIX);
    const std::string deactivated = active + "_DEACT";
    ASSERT_TRUE(MoveFileW(systemPath(active).c_str(), systemPath(deactivated).c_str()));
    wchar_t shortName[MAX_PATH];
    const DWORD length = GetShortPathNameW(systemPath(deactivated).c_str(), shortName, MAX_PATH);
    const std::wstring shortPath(shortName, length < MAX_PATH ? length : 0);
    const size_t dot = shortPath.rfind(L'.');
    if (dot == std::wstring::npos || _wcsicmp(shortPath.c_str() + dot, L".cdl") != 0)
        GTEST_SKIP() << "this volume gives the module no short name with the suffix .CDL";
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(systemPath(joinPath(folder, "*.cdl")).c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << "a search for *.cdl finds the module";
    FindClose(search);

    open();
    for (const std::string& line : host.console())
        EXPECT_EQ(line.find("winprobe"), std::string::npos) << line;
    EXPECT_EQ(host.rows(IDC_ACTIVE_LIST), Lines());
    EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines({"Probe"}));
}

// A module that includes <windows.h> before the SDK builds and reaches its strings both
// through GeLoadString and through the name <windows.h> makes of GeResource::LoadString.
// Its file is named in capitals: Windows ignores letter case in a module's suffix.
TEST_F(VarnelOnWindows, AModuleThatIncludesWindowsHReachesItsStrings)
{
    const std::string folder = joinPath(tree.userPlugins(), "winprobe");
    WindowsTree::copy(buildPath(R13_TEST_MODULE_DIR "/winprobe"), folder);
    std::string upper = "WINPROBE." R13_MODULE_SUFFIX;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string lower = joinPath(folder, "winprobe." R13_MODULE_SUFFIX);
    ASSERT_TRUE(DeleteFileW(systemPath(lower).c_str()));
    WindowsTree::copy(buildPath(R13_TEST_MODULE_DIR "/winprobe/winprobe." R13_MODULE_SUFFIX),
                      joinPath(folder, upper));
    host.start();
    const Lines lines = host.pluginLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
              Lines({"winprobe: start 1", "winprobe: GeLoadString: Hello",
                     "winprobe: resource.LoadString: Prints a greeting line on the console."}));
    EXPECT_EQ(host.console().back(), "wintesthost: loaded: " + joinPath(folder, upper));
}

// The staged tree as a Windows user installs it: the samples load, the Python one is
// named as not loadable, and Varnel lists every plug-in folder, the deactivated one too.
TEST(VarnelOnWindowsStage, TheStagedTreeLoadsAndVarnelListsEveryFolder)
{
    WindowsTree tree;
    WindowsTree::copy(buildPath(R13_STAGE_DIR "/startup/plugins"), tree.startupPlugins());
    WindowsTree::copy(buildPath(R13_STAGE_DIR "/user/plugins"), tree.userPlugins());
    TestHost host(tree.startup(), tree.user());
    host.start();
    EXPECT_TRUE(host.hasCommand(kVarnelId));
    ASSERT_TRUE(host.invoke(kVarnelId));
    EXPECT_EQ(host.rows(IDC_ACTIVE_LIST),
              Lines({"Bevel Kit", "Hello", "Hello2", "Light Rig", "PyTools"}));
    EXPECT_EQ(host.rows(IDC_INACTIVE_LIST), Lines({"Old Exporter"}));
    host.end();
    EXPECT_EQ(host.liveAllocations(), 0);
}

} // namespace
} // namespace r13::test
