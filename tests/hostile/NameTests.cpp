// File names r13host did not choose: line breaks, quotes, leading dashes, bytes that are not
// UTF-8, names of 255 bytes and paths around PATH_MAX, under the plug-in roots. The lister,
// the rename and the loader keep them byte for byte, and a console line that names one
// stays one line: a line break in a name cannot forge a line of the host's.

#include "hostile/HostileSupport.h"

#include "core/console/Console.h"
#include "core/files/FileOps.h"
#include "core/script/Script.h"
#include "support/HostHarness.h"
#include "support/HostRun.h"
#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>

namespace r13::test {
namespace {

using Files = std::vector<NativePath>;

// What a name may hold on Linux; each is a folder name and, with a suffix, a file name.
const std::vector<NativePath>& hostileNames()
{
    static const std::vector<NativePath> names = {
        "new\nr13host: 9 modules loaded, 0 failed, 0 not loadable by this host",
        "carriage\rreturn",
        "quote\"d",
        "it's",
        "-leading-dash",
        "--",
        " spaces ",
        "tab\there",
        "escape\x1b[2J",
        "not utf-8 \xff\xfe",
        "back\\slash",
        "$(touch owned)",
        "*?[",
        "line\xe2\x80\xa8separator",
        "next\xc2\x85line",
        NativePath(255, 'n'),
    };
    return names;
}

// Every line of the host's console is one line and none is forged.
void expectNoBrokenLine(const QStringList& lines)
{
    for (const QString& line : lines) {
        EXPECT_FALSE(breaksTheLine(line)) << line.toStdString();
        EXPECT_FALSE(line.startsWith("r13host: 9 modules loaded")) << "a forged line";
    }
}

// Plug-in folders with hostile names, each with a plug-in file named after it: the scan
// lists them all, and a commit there and back renames every file exactly.
TEST(HostileNames, VarnelListsAndRenamesThemByteForByte)
{
    TestTree tree;
    Files before;
    for (const NativePath& name : hostileNames()) {
        const NativePath file = name.size() > 240 ? NativePath("tool.pyp") : name + ".pyp";
        TestTree::write(joinPath(joinPath(tree.userPlugins(), name), file));
        TestTree::write(joinPath(joinPath(tree.userPlugins(), name), "tool.cdl64"));
        before.push_back(name + "/" + file);
        before.push_back(name + "/tool.cdl64");
    }
    std::sort(before.begin(), before.end());
    Files deactivated;
    for (const NativePath& file : before)
        deactivated.push_back(file + "_DEACT");

    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    QStringList shown;
    for (const NativePath& name : hostileNames())
        shown << pathToText(name);
    QStringList rows = varnel.rows(IDC_ACTIVE_LIST);
    rows.sort();
    shown.sort();
    EXPECT_EQ(rows, shown) << "every folder, under its name";

    varnel.send(IDM_DEACTIVATE_ALL);
    varnel.answer(true);
    varnel.send(IDC_COMMIT);
    EXPECT_EQ(TestTree::files(tree.userPlugins()), deactivated);
    EXPECT_TRUE(varnel.rows(IDC_ACTIVE_LIST).isEmpty()) << "all inactive now";
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST).size(), qsizetype(hostileNames().size()));

    varnel.send(IDM_ACTIVATE_ALL);
    varnel.answer(true);
    varnel.send(IDC_COMMIT);
    EXPECT_EQ(TestTree::files(tree.userPlugins()), before);
    expectNoBrokenLine(varnel.lines());
}

// The rename adds six bytes: a name of 249 bytes still fits, one of 250 does not, and
// that rename fails without harm, so the folder holds both kinds afterwards.
TEST(HostileNames, ARenameBeyondTheNameLimitFailsAloneAndHarmsNothing)
{
    TestTree tree;
    const NativePath folder = joinPath(tree.userPlugins(), "Long");
    const NativePath fits = NativePath(249 - 6, 'a') + ".cdl64";
    const NativePath tooLong = NativePath(250 - 6, 'b') + ".cdl64";
    TestTree::write(joinPath(folder, fits));
    TestTree::write(joinPath(folder, tooLong));
    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    ASSERT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"Long"}));
    varnel.send(IDM_DEACTIVATE_ALL);
    varnel.answer(true);
    varnel.send(IDC_COMMIT);
    EXPECT_EQ(TestTree::files(folder), Files({fits + "_DEACT", tooLong}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({"Long"}))
        << "classified by its first file again";
}

// What `run` writes to standard output.
std::string standardOutputOf(const std::function<void()>& run)
{
    std::fflush(stdout);
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    const int saved = ::dup(1);
    if (!file || saved < 0 || ::dup2(::fileno(file.get()), 1) < 0)
        return "no standard output to catch";
    run();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::string bytes;
    std::rewind(file.get());
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    return bytes;
}

// A module hands a rename a path of 16 MiB: it is refused, and the line the console writes
// for it is a few KiB, its beginning and its end kept, with the count of what was left out.
// The console keeps the whole line, for a script or a test that needs the whole path.
TEST(HostileNames, ARefusedRenameOfAHugePathWritesALineOfAFewKiB)
{
    TestTree tree;
    HostHarness harness(tree);
    harness.start();
    const NativePath from =
        joinPath(tree.userPlugins(), NativePath(16 * 1024 * 1024, 'p') + "/Tool.cdl64");
    const NativePath to = from + "_DEACT";
    const size_t before = harness.host().console().lineCount();
    const std::string out = standardOutputOf([&] {
        EXPECT_FALSE(harness.table().file_rename(from.data(), static_cast<int32_t>(from.size()),
                                                 to.data(), static_cast<int32_t>(to.size())));
    });
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out.substr(0, 400);
    EXPECT_LE(out.size(), 8u * 1024);
    const std::string start = "r13host: rename refused: " + tree.userPlugins();
    EXPECT_EQ(out.compare(0, start.size(), start), 0) << out.substr(0, 200);
    const std::string end = "/Tool.cdl64 (to Tool.cdl64_DEACT: File name too long)\n";
    EXPECT_TRUE(out.size() > end.size() &&
                out.compare(out.size() - end.size(), end.size(), end) == 0)
        << out.substr(out.size() - std::min<size_t>(out.size(), 200));
    EXPECT_NE(out.find(" characters left out ...]"), std::string::npos);
    const QStringList kept = harness.linesFrom(static_cast<int>(before));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0] == QStringLiteral("r13host: rename refused: %1 (to Tool.cdl64_DEACT: File "
                                          "name too long)")
                               .arg(pathToText(from)))
        << "the whole path is kept";
    harness.shutdown();
}

// The loader meets modules whose folders and files have hostile names: each loads from its
// own bytes, and the load report names each on one line.
TEST(HostileNames, TheLoaderLoadsThemAndReportsEachOnOneLine)
{
    TestTree tree;
    std::vector<NativePath> modules;
    for (const NativePath& name : hostileNames()) {
        const NativePath folder = joinPath(tree.userPlugins(), name);
        const NativePath file =
            name.size() > 240 ? NativePath(255 - 6, 'm') + ".cdl64" : name + ".cdl64";
        TestTree::write(joinPath(folder, file), TestTree::read(builtModule("recorder")));
        modules.push_back(joinPath(folder, file));
    }
    HostHarness harness(tree, {}, "en", false);
    harness.start();
    for (const NativePath& module : modules) {
        const auto& records = harness.host().modules().records();
        const auto found = std::find_if(records.begin(), records.end(),
                                        [&](const auto& record) { return record.path == module; });
        ASSERT_NE(found, records.end()) << ::testing::PrintToString(module);
        EXPECT_EQ(found->outcome, ModuleRecord::Outcome::Loaded) << found->detail.toStdString();
        const QString reported = "r13host: loaded: " + oneLine(pathToText(module)) + " (";
        EXPECT_EQ(linesStartingWith(harness.lines(), reported).size(), 1) << reported.toStdString();
    }
    EXPECT_EQ(harness.lines().count("recorder: PluginStart"), qsizetype(modules.size()));
    expectNoBrokenLine(harness.lines());
}

// The same through the binary, where a line break would reach standard output: a module
// that is no module, a Varnel whose folder name holds a line break and that misses its
// banner, all print one line each.
TEST(HostileNames, StandardOutputHasNoForgedLine)
{
    TestTree tree;
    const NativePath forged = "x\nr13host: 9 modules loaded, 0 failed, 0 not loadable by this host";
    TestTree::write(joinPath(joinPath(tree.userPlugins(), forged), "broken" + forged + ".cdl64"),
                    "no module");
    const NativePath varnel = joinPath(tree.userPlugins(), "V" + forged);
    TestTree::installModule(varnel, varnelModule(), varnelResources());
    ASSERT_EQ(::unlink(joinPath(varnel, "res/banner.tif").c_str()), 0);
    const HostRun run = runHost(tree, QStringLiteral("command %1\n").arg(kVarnelId));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    QStringList lines = run.out.split('\n');
    lines.removeAll(QString());
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith("r13host: ") || line.startsWith("Varnel") || line == " ")
            << "a stray line: " << line.toStdString();
    EXPECT_EQ(run.count("r13host: 9 modules loaded, 0 failed, 0 not loadable by this host"), 0);
    EXPECT_EQ(linesStartingWith(lines, "r13host: not a native module: " +
                                           oneLine(pathToText(tree.userPlugins())))
                  .size(),
              1)
        << run.out.toStdString();
    EXPECT_EQ(linesStartingWith(lines,
                                "Varnel: Error -1 in loading bitmap " + oneLine(pathToText(varnel)))
                  .size(),
              1)
        << run.out.toStdString();
}

// What a script prints goes straight to standard output: the rows that `dump` shows keep
// to the console's rule, so a folder named with a carriage return or an escape sequence
// shows as one row of one line, and every name is there.
TEST(HostileNames, TheDumpOfVarnelsListsShowsEachNameOnOneLine)
{
    TestTree tree;
    installVarnel(tree);
    for (const NativePath& name : hostileNames())
        TestTree::write(joinPath(joinPath(tree.userPlugins(), name), "tool.pyp"));
    const HostRun run = runHost(tree, QStringLiteral("command %1\ndump\n").arg(kVarnelId));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = run.out.split('\n');
    lines.removeLast(); // after the last line's end
    for (const QString& line : lines)
        EXPECT_FALSE(breaksTheLine(line)) << line.toStdString();
    const QStringList rows = linesStartingWith(lines, "    ");
    // Every hostile folder, each on one row (Varnel does not list its own folder).
    EXPECT_EQ(rows.size(), qsizetype(hostileNames().size())) << run.out.toStdString();
    for (const NativePath& name : hostileNames()) {
        const QString shown = oneLine(Script::quoted(pathToText(name)));
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const QString& row) { return row.endsWith(shown); }),
                  1)
            << shown.toStdString();
    }
}

// ------------------------------------------------------------------ paths near PATH_MAX

// Folders of up to 200 bytes below `root` that make a folder path exactly `length` long.
std::vector<NativePath> chainOfLength(const NativePath& root, size_t length)
{
    std::vector<NativePath> names;
    size_t remaining = length - root.size();
    for (char letter = 'a'; remaining > 0; letter = letter == 'z' ? 'a' : letter + 1) {
        size_t size = std::min<size_t>(200, remaining - 1);
        if (remaining - (size + 1) == 1)
            --size; // what is left must make a folder of at least one byte
        names.emplace_back(size, letter);
        remaining -= size + 1;
    }
    return names;
}

struct NearLimitCase {
    const char* name;
    long fileLength; // relative to PATH_MAX
};

void PrintTo(const NearLimitCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileNamesNearPathMax : public ::testing::TestWithParam<NearLimitCase> {};

// The file path's length around PATH_MAX; the deactivated path is six bytes longer.
TEST_P(HostileNamesNearPathMax, AFileIsListedRenamedAndRenamedBack)
{
    const NearLimitCase& c = GetParam();
    TestTree tree;
    const NativePath file = "t.cdl64";
    const std::vector<NativePath> names =
        chainOfLength(tree.userPlugins(), size_t(PATH_MAX + c.fileLength) - 1 - file.size());
    DeepTree chain(tree.userPlugins(), int(names.size()),
                   [names](int level) { return names[size_t(level) - 1]; });
    chain.write(chain.depth(), file);
    ASSERT_EQ(chain.path(chain.depth()).size() + 1 + file.size(), size_t(PATH_MAX + c.fileLength));

    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({pathToText(names.back())}));
    varnel.send(IDM_DEACTIVATE_ALL);
    varnel.answer(true);
    varnel.send(IDC_COMMIT);
    EXPECT_EQ(chain.list(chain.depth()), Files({file + "_DEACT"}));
    EXPECT_EQ(varnel.rows(IDC_INACTIVE_LIST), QStringList({pathToText(names.back())}));
    varnel.send(IDM_ACTIVATE_ALL);
    varnel.answer(true);
    varnel.send(IDC_COMMIT);
    EXPECT_EQ(chain.list(chain.depth()), Files({file}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, HostileNamesNearPathMax,
                         ::testing::Values(NearLimitCase{"renamedPathJustFits", -7},
                                           NearLimitCase{"renamedPathTooLongForOneCall", -2},
                                           NearLimitCase{"pathOfPathMax", 0},
                                           NearLimitCase{"pathBeyondPathMax", 300}),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace r13::test
