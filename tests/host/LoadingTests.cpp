// Module discovery and loading through the real loader, on real module files.

#include "core/resources/ResourceSet.h"
#include "support/HostHarness.h"

#include <gtest/gtest.h>

#include <optional>

#include <dlfcn.h>
#include <unistd.h>

namespace r13::test {
namespace {

using Outcome = ModuleRecord::Outcome;

// The demo tree's samples name their command by its plug-in's own name and describe it in
// the host's language, from their string tables.
TEST(Loading, TheSamplesDescribeTheirCommandsInTheHostsLanguage)
{
    // The help text is checked per command id and language, so each id below appears once with its
    // English and once with its German sentence.
    struct Case {
        const char* language;
        int32_t id;
        const char* help;
    };
    const Case cases[] = {
        {"en", 1057101, "Rounds the edges of the selected objects."},
        {"de", 1057101, "Rundet die Kanten der ausgewählten Objekte ab."},
        {"en", 1057102, "Sets up a three-point light rig around the selection."},
        {"de", 1057102, "Stellt eine Drei-Punkt-Beleuchtung um die Auswahl auf."},
    };
    // Each case gets a fresh tree and host, because the language is given when the harness is
    // constructed.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.id));
        TestTree tree;
        // Both roots are copied from the stage folder, so a command is found whichever root its
        // plug-in lies in.
        TestTree::copyFolder(joinPath(stageDir(), "startup/plugins"), tree.startupPlugins());
        TestTree::copyFolder(joinPath(stageDir(), "user/plugins"), tree.userPlugins());
        HostHarness harness(tree, {}, QString::fromLatin1(c.language));
        harness.start();
        const RegisteredCommand* command = harness.host().commands().find(c.id);
        // The pointer is dereferenced next, so a missing command has to end the test here and not
        // merely be recorded.
        ASSERT_NE(command, nullptr);
        // The expected sentences hold umlauts, so they are decoded as UTF-8; the language codes
        // are plain ASCII, for which Latin-1 is enough.
        EXPECT_EQ(command->help, QString::fromUtf8(c.help));
    }
}

TEST(Loading, HelloLoadsStartsAndRegistersItsCommand)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.startupPlugins(), "Hello"), helloModule(),
                            helloResources());
    HostHarness harness(tree);
    harness.start();

    const ModuleRecord* hello = harness.record("Hello.cdl64");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->outcome, Outcome::Loaded) << hello->detail.toStdString();
    EXPECT_TRUE(harness.printed("Hello: started."));

    const RegisteredCommand* command = harness.host().commands().find(1057001);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->name.isEmpty());
    EXPECT_FALSE(command->help.isEmpty());
    EXPECT_GT(harness.host().commands().icon(1057001).width, 0)
        << "the host keeps its own copy of the icon";

    QString error;
    ASSERT_TRUE(harness.host().invokeCommand(1057001, &error));
    EXPECT_TRUE(harness.printed("Hello: command invoked."));
    EXPECT_FALSE(harness.host().invokeCommand(4242, &error));
}

// One broken module per row, each beside a working Hello: the broken one gets its own
// outcome word and Hello still loads.
struct BrokenCase {
    // Also the base name of the built module when content is empty, and the suffix of the
    // generated test's name, so it must be unique among the rows and hold only letters, digits and
    // underscores.
    const char* name;
    // The record and the report line are both looked up by this name, so for a built module it
    // must match the name the module is installed under.
    const char* file;    // file name in the tree
    std::string content; // empty: a built test module of that base name
    Outcome outcome;
};

// GoogleTest finds this through the parameter's namespace and prints the case by its name; without
// it a failing case would be shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadingBrokenModules : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LoadingBrokenModules, EachFailureHasItsOwnOutcomeAndHarmsNoOther)
{
    const BrokenCase& c = GetParam();
    TestTree tree;
    TestTree::installModule(joinPath(tree.startupPlugins(), "Hello"), helloModule(),
                            helloResources());
    const NativePath folder = joinPath(tree.userPlugins(), "Broken");
    if (c.content.empty()) {
        const NativePath built = builtModule(c.name);
        TestTree::installModule(folder, built);
    } else {
        TestTree::write(joinPath(folder, c.file), c.content);
    }
    HostHarness harness(tree);
    harness.start();

    EXPECT_EQ(harness.outcome(c.file), c.outcome);
    if (const ModuleRecord* broken = harness.record(c.file)) {
        EXPECT_EQ(broken->outcome, c.outcome) << broken->detail.toStdString();
    }
    const QString word = QString::fromLatin1(ModuleRecord::outcomeWord(c.outcome));
    bool reported = false;
    for (const QString& line : harness.lines())
        reported =
            reported || (line.startsWith("r13host: " + word + ": ") && line.contains(c.file));
    EXPECT_TRUE(reported) << "no load-report line for " << c.file;
    EXPECT_EQ(harness.record("Hello.cdl64")->outcome, Outcome::Loaded);
    harness.shutdown();
    EXPECT_EQ(harness.host().allocator().liveBlocks(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LoadingBrokenModules,
    ::testing::Values(BrokenCase{"nomain", "nomain.cdl64", "", Outcome::NoMain},
                      BrokenCase{"text", "notes.cdl64", "just text, not a module",
                                 Outcome::NotNative},
                      BrokenCase{"failstart", "failstart.cdl64", "", Outcome::StartFailed},
                      BrokenCase{"dupe", "dupe.cdl64", "", Outcome::StartFailed},
                      BrokenCase{"python", "tool.pyp", "# python", Outcome::NotLoadable},
                      BrokenCase{"coffee", "tool.COF", "script", Outcome::NotLoadable}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Whether the dynamic loader still has the module file mapped in this process.
bool mapped(const NativePath& file)
{
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library)
        ::dlclose(library);
    return library != nullptr;
}

// A module whose start failed is unloaded at once when nothing of it is left with the host.
// One that registered a command or chained its own crash handler stays mapped until the
// host unloads every module at its end, since what it left runs in its library.
TEST(Loading, AFailedStartUnloadsTheModuleAtOnceUnlessItLeftSomethingBehind)
{
    struct Case {
        const char* module;
        bool mappedAfterStart;
    };
    const Case cases[] = {
        {"failstart", false}, {"dupe", false}, {"failcommand", true}, {"failhook", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        TestTree tree;
        TestTree::installModule(joinPath(tree.startupPlugins(), "Hello"), helloModule(),
                                helloResources());
        const NativePath file =
            TestTree::installModule(joinPath(tree.userPlugins(), "Failing"), builtModule(c.module));
        {
            HostHarness harness(tree, {}, "en", false);
            harness.start();
            const ModuleRecord* failed = harness.record(lastElement(file).c_str());
            ASSERT_NE(failed, nullptr);
            EXPECT_EQ(failed->outcome, Outcome::StartFailed) << failed->detail.toStdString();
            EXPECT_EQ(mapped(file), c.mappedAfterStart);
            EXPECT_TRUE(mapped(harness.record("Hello.cdl64")->path));
            harness.shutdown();
            EXPECT_EQ(harness.host().allocator().liveBlocks(), 0);
        }
        EXPECT_FALSE(mapped(file)) << "still mapped after the host ended";
    }
}

// A module's resources load in the host's language; the first set it loads names its symbols
// for scripts, and a later one leaves them. A folder without resources is told on the console.
TEST(Loading, TheFirstResourcesAModuleLoadsNameItsSymbols)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.startupPlugins(), "Hello"), helloModule(),
                            helloResources());
    HostHarness harness(tree);
    harness.start();
    ModuleLoader& modules = harness.host().modules();
    ModuleRecord* hello = modules.find(harness.record("Hello.cdl64"));
    ASSERT_NE(hello, nullptr);
    ASSERT_NE(hello->symbols, nullptr) << "Hello loads its resources as it starts";
    const std::shared_ptr<const SymbolTable> first = hello->symbols;

    const NativePath varnel = joinPath(stageDir(), "startup/plugins/Varnel");
    const std::unique_ptr<ResourceSet> later = modules.loadResources(hello, varnel);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(hello->symbols, first);
    EXPECT_FALSE(later->symbols().symbols().empty());

    hello->symbols.reset();
    ASSERT_NE(modules.loadResources(hello, varnel), nullptr);
    ASSERT_NE(hello->symbols, nullptr);
    EXPECT_EQ(hello->symbols->symbols().size(), later->symbols().symbols().size());

    EXPECT_NE(modules.loadResources(&tree, varnel), nullptr) << "no module of the host's";

    const int before = static_cast<int>(harness.lines().size());
    EXPECT_EQ(modules.loadResources(hello, tree.base()), nullptr);
    const QStringList told = harness.linesFrom(before);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("r13host: "))) << told[0].toStdString();
}

TEST(Loading, AHostBelowTheApiVersionIsRefused)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.startupPlugins(), "Hello"), helloModule(),
                            helloResources());
    HostHarness harness(tree);
    // Set between construction and start, because the modules are loaded and meet the table during
    // start. One below the minimum is the highest version that must still be refused.
    harness.table().version = R13_API_VERSION_MIN - 1;
    harness.start();
    const ModuleRecord* hello = harness.record("Hello.cdl64");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->outcome, Outcome::Refused);
    EXPECT_TRUE(hello->detail.contains("-3")) << hello->detail.toStdString();
    EXPECT_FALSE(harness.printed("Hello: started."));
}

TEST(Loading, RequestsComeInOrderAndEndInReverse)
{
    TestTree tree;
    // The same recorder module goes into A and C, so its start line appears twice: the first one
    // found belongs to A, the last one to C.
    TestTree::installModule(joinPath(tree.startupPlugins(), "A"), builtModule("recorder"));
    TestTree::installModule(joinPath(tree.startupPlugins(), "B"), helloModule(), helloResources());
    TestTree::installModule(joinPath(tree.userPlugins(), "C"), builtModule("recorder"));
    HostHarness harness(tree);
    harness.start();
    const QStringList start = harness.lines();
    const int message = start.indexOf("recorder: PluginMessage 1");
    const int started = start.indexOf("recorder: PluginStart");
    // indexOf gives -1 for a line that is absent. Ruling that out for the first position also
    // covers the next check, since a position above it cannot be -1.
    ASSERT_GE(message, 0);
    EXPECT_GT(started, message) << "R13_MESSAGE_LOAD_RESOURCES comes before R13_REQUEST_START";
    EXPECT_GT(start.indexOf("Hello: started."), started) << "folders load in the lister's order";
    // Had C not started, the last recorder line would be A's, which comes before Hello's, and this
    // would fail.
    EXPECT_GT(start.lastIndexOf("recorder: PluginStart"), start.indexOf("Hello: started."))
        << "the user's root after the start-up root";

    // Marks where the start-up output ends, so that only lines printed during shutdown are
    // searched below.
    const int before = harness.lines().size();
    harness.shutdown();
    const QStringList end = harness.linesFrom(before);
    // The end lines carry the folder's name, which tells the two copies of the recorder apart.
    const int endC = end.indexOf("recorder: PluginEnd in C");
    const int endA = end.indexOf("recorder: PluginEnd in A");
    ASSERT_GE(endC, 0);
    EXPECT_GT(endA, endC) << "the module loaded last ends first";
    EXPECT_EQ(harness.host().commands().commands().size(), 0u);
    EXPECT_EQ(harness.host().allocator().liveBlocks(), 0);
}

TEST(Loading, ResFoldersAreNeverEnteredAndDeactivatedFilesIgnored)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.startupPlugins(), "Hello/res"), helloModule());
    TestTree::write(joinPath(tree.startupPlugins(), "Off/tool.cdl64_DEACT"), "x");
    HostHarness harness(tree);
    harness.start();
    EXPECT_TRUE(harness.reportedFiles().empty());
    EXPECT_TRUE(harness.host().modules().records().empty());
    EXPECT_FALSE(harness.printed("Hello: started."));
}

// Through a link, or because both roots are one folder: the file is met twice, loaded once.
TEST(Loading, AFileReachedTwiceLoadsOnce)
{
    for (const bool throughALink : {true, false}) {
        TestTree tree;
        TestTree::installModule(joinPath(tree.startupPlugins(), "Hello"), helloModule(),
                                helloResources());
        if (throughALink) {
            ASSERT_EQ(::symlink(joinPath(tree.startupPlugins(), "Hello").c_str(),
                                joinPath(tree.userPlugins(), "HelloLink").c_str()),
                      0);
        }
        HostOptions options = HostHarness::optionsFor(tree);
        if (!throughALink)
            options.userFolder = options.startupFolder;
        HostHarness harness(options);
        harness.start();
        const auto files = harness.reportedFiles();
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0].outcome, Outcome::Loaded);
        EXPECT_EQ(files[1].outcome, Outcome::Duplicate);
        ASSERT_EQ(harness.host().modules().records().size(), 1u);
        EXPECT_EQ(harness.lines().count("Hello: started."), 1);
    }
}

// The kind of a module file is its suffix with ASCII letter case ignored, and nothing
// near it: the walk compares the name's bytes in place, so a near-miss that a test of the
// whole path or of a prefix would let through is a fault to catch here.
TEST(Loading, AModuleFileIsKnownByItsSuffixInAnyLetterCase)
{
    const struct {
        const char* file;
        std::optional<Outcome> outcome; // none: not a module file
    } cases[] = {
        {"a.cdl64", Outcome::NotNative}, // text, not a library: tried, and refused
        {"b.CDL64", Outcome::NotNative},
        {"c.Cdl64", Outcome::NotNative},
        {"d.cDL64", Outcome::NotNative},
        {"e.tar.cdl64", Outcome::NotNative},
        {".cdl64", Outcome::NotNative},
        {"f.cdl", Outcome::NotLoadable},
        {"g.CDL", Outcome::NotLoadable},
        {"h.cof", Outcome::NotLoadable},
        {"i.COB", Outcome::NotLoadable},
        {"j.Pyp", Outcome::NotLoadable},
        {"k.pYpE", Outcome::NotLoadable},
        {"l.PYPV", Outcome::NotLoadable},
        {"m.DyLib", Outcome::NotLoadable},
        {"cdl64", std::nullopt},
        {"n.cdl6", std::nullopt},
        {"o.cdl644", std::nullopt},
        {"p.cdl64_DEACT", std::nullopt},
        {"q.CDL64_deact", std::nullopt},
        {"r.cdl64.txt", std::nullopt},
        {"s.cdl64 ", std::nullopt},
        {"t.xcdl64", std::nullopt},
        {"u.cd", std::nullopt},
        {"v.co", std::nullopt},
        {"w.pypx", std::nullopt},
        {"x.dyli", std::nullopt},
        {"y.dylibs", std::nullopt},
        {"z.c\xc3\xb6"
         "f",
         std::nullopt},                   // "cöf"
        {"zz.cof\xcc\x81", std::nullopt}, // "cof" and a combining accent
        {"zzz.\xef\xbd\x83"
         "dl",
         std::nullopt}, // a fullwidth "c"
        {"cdl64.folder", std::nullopt},
    };
    TestTree tree;
    for (const auto& c : cases)
        TestTree::write(joinPath(tree.startupPlugins(), NativePath("Kinds/") + c.file), "text");
    // A folder named like a module is walked into, not reported.
    TestTree::write(joinPath(tree.startupPlugins(), "Tool.cdl64/inside.txt"), "text");
    HostHarness harness(tree);
    harness.start();
    size_t modules = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(harness.outcome(c.file), c.outcome) << c.file;
        modules += c.outcome ? 1 : 0;
    }
    EXPECT_EQ(harness.reportedFiles().size(), modules);
}

// A record's address is the module handle the module was given, and what the module
// registers is kept under it: the records of modules loaded early stay where they are while
// the walk goes on adding the records of many more.
TEST(Loading, AModuleKeepsItsHandleWhileManyMoreLoad)
{
    TestTree tree;
    std::vector<NativePath> folders;
    for (int i = 0; i < 300; ++i) {
        folders.push_back(joinPath(tree.startupPlugins(), "Recorder " + std::to_string(100 + i)));
        TestTree::installModule(folders.back(), builtModule("recorder"));
    }
    HostHarness harness(tree, {}, "en", false);
    harness.start();
    ASSERT_EQ(harness.host().modules().records().size(), folders.size());
    // The first one's command is registered, the others' refused (the same plug-in ID).
    const RegisteredCommand* command = harness.host().commands().find(1057100);
    ASSERT_NE(command, nullptr);
    const ModuleRecord& first = harness.host().modules().records().front();
    EXPECT_EQ(command->module, &first);
    EXPECT_EQ(command->module->path, joinPath(folders.front(), "recorder.cdl64"));
    EXPECT_EQ(harness.host().modules().find(&first), &first);
    EXPECT_EQ(harness.lines().count("recorder: command refused"), 299);
    QString error;
    ASSERT_TRUE(harness.host().invokeCommand(1057100, &error)) << error.toStdString();
    EXPECT_TRUE(harness.printed("recorder: Execute"));
}

TEST(Loading, LoadOnlyLeavesTheOthersOut)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.startupPlugins(), "A"), builtModule("recorder"));
    TestTree::installModule(joinPath(tree.startupPlugins(), "Hello"), helloModule(),
                            helloResources());
    HostHarness harness(tree, {"Hello"});
    harness.start();
    EXPECT_EQ(harness.record("Hello.cdl64")->outcome, Outcome::Loaded);
    EXPECT_EQ(harness.outcome("recorder.cdl64"), Outcome::Skipped);
    EXPECT_EQ(harness.record("recorder.cdl64"), nullptr);
    EXPECT_FALSE(harness.printed("recorder: PluginStart"));
}

} // namespace
} // namespace r13::test
