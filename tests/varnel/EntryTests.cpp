// Varnel's boundary with the host: the start-up lines, the registered command, the answers
// to messages, the crash hook chain, the command's callbacks and the shutdown. Table
// entries are wrapped before start() to record calls or to make them fail; each wrapper
// keeps the host's own entry and calls it.

#include "varnel/VarnelFixture.h"

#include "core/resources/ResourceSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace r13::test {
namespace {

// The string-table entries of the command's name and help text.
constexpr int32_t kNameString = 20040; // IDS_VRN_NAME
constexpr int32_t kHelpString = 20030; // IDS_VRN_HELP

// The record of the Varnel module installed in `folder`.
ModuleRecord* varnelRecord(Host& host, const NativePath& folder)
{
    // The installed copy keeps the file name of varnelModule(), so two copies differ in their
    // folder alone. The whole path is therefore compared, not the name; the second-copy test
    // relies on this to tell the two records apart.
    const NativePath file = joinPath(folder, lastElement(varnelModule()));
    for (const ModuleRecord& record : host.modules().records()) {
        if (record.path == file)
            return const_cast<ModuleRecord*>(&record);
    }
    // Null means that the host has no record for this path. Callers assert on it before they use
    // the record.
    return nullptr;
}

// A message sent to the module's c4d_main the way the host sends it.
int32_t message(Host& host, ModuleRecord& record, int32_t number)
{
    // The number itself travels in the pointer argument; p1 is not an address to read from.
    // Widening to intptr_t first keeps the sign, so -1 arrives as a pointer-sized -1.
    void* p1 = reinterpret_cast<void*>(intptr_t(number));
    return host.calls().run(&record,
                            [&] { return record.main(R13_REQUEST_MESSAGE, p1, nullptr, nullptr); });
}

// ---------------------------------------------------------------- wrapped table entries

decltype(R13HostTable::resource_load) g_resourceLoad = nullptr;
decltype(R13HostTable::resource_free) g_resourceFree = nullptr;
bool g_refuseResources = false;
// The pointers in this list and the next are compared but not dereferenced, so they may stay here
// after the sets are freed. The lists are global and outlive a test, which is why wrapResources()
// empties them.
std::vector<R13Resource*> g_loadedResources;
std::vector<R13Resource*> g_freedResources;

R13Resource* countingResourceLoad(R13Module* module, const char* folder, int32_t length)
{
    // A refusal returns before the host's entry is reached and records nothing, so the list holds
    // successful loads only.
    if (g_refuseResources)
        return nullptr;
    R13Resource* loaded = g_resourceLoad(module, folder, length);
    if (loaded)
        g_loadedResources.push_back(loaded);
    return loaded;
}

void recordingResourceFree(R13Resource* resource)
{
    // A null is passed on but not recorded, which lets the list be matched one to one against the
    // loaded sets.
    if (resource)
        g_freedResources.push_back(resource);
    g_resourceFree(resource);
}

// Call this once per table and before start(). A second call on the same table would save the
// wrappers as the host's entries, and the first load would then call itself without end.
void wrapResources(R13HostTable& table, bool refuse)
{
    g_refuseResources = refuse;
    g_loadedResources.clear();
    g_freedResources.clear();
    g_resourceLoad = table.resource_load;
    g_resourceFree = table.resource_free;
    table.resource_load = countingResourceLoad;
    table.resource_free = recordingResourceFree;
}

// Unlike the other wrappers this one does not forward to the host, so no command gets into the
// host's list and find() has nothing to return.
r13_bool refusingRegisterCommand(R13Module*, const R13CommandRegistration*)
{
    return 0; // refused: the SDK destroys the object it was handed
}

// The fields follow the parameter order of dialog_open, because recordingDialogOpen() fills them
// by position. Most are int32_t, so a swapped pair would still compile.
struct OpenCall {
    R13Dialog* dialog;
    int32_t type, pluginId, x, y, width, height, subId;
};
decltype(R13HostTable::dialog_open) g_dialogOpen = nullptr;
std::vector<OpenCall> g_opens;

r13_bool recordingDialogOpen(R13Dialog* dialog, int32_t type, int32_t pluginId, int32_t x,
                             int32_t y, int32_t width, int32_t height, int32_t subId)
{
    // The call is recorded before it is forwarded, so an opening that the host turns down would
    // count as well.
    g_opens.push_back({dialog, type, pluginId, x, y, width, height, subId});
    return g_dialogOpen(dialog, type, pluginId, x, y, width, height, subId);
}

decltype(R13HostTable::dialog_new) g_dialogNew = nullptr;
decltype(R13HostTable::dialog_free) g_dialogFree = nullptr;
std::vector<R13Dialog*> g_newDialogs;
std::vector<R13Dialog*> g_freedDialogs;

R13Dialog* recordingDialogNew(R13Module* module, void* object, const R13DialogCallbacks* callbacks)
{
    R13Dialog* dialog = g_dialogNew(module, object, callbacks);
    // A null result is recorded too, so the size of the list is the number of calls, not of
    // dialogs made.
    g_newDialogs.push_back(dialog);
    return dialog;
}

void recordingDialogFree(R13Dialog* dialog)
{
    g_freedDialogs.push_back(dialog);
    g_dialogFree(dialog);
}

int g_previousHookCalls = 0;
char* g_previousHookText = nullptr;

void previousCrashHook(char* text)
{
    ++g_previousHookCalls;
    // The pointer is kept, not a copy of the text, so that the test can tell whether the very same
    // buffer was handed on.
    g_previousHookText = text;
}

// ------------------------------------------------------------------------------- start

TEST(VarnelEntry, ASuccessfulStartPrintsTwoLinesAndRegistersTheCommand)
{
    TestTree tree;
    // The harness is declared after the tree it is built on, so it is destroyed first, while the
    // tree still exists.
    VarnelHarness varnel(tree);
    varnel.start();

    EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
    const int loaded = static_cast<int>(varnel.lines().indexOf(kLoaded));
    ASSERT_GE(loaded, 0);
    // If kLoaded were the last line, the subscript below would run past the end; the assertion
    // stops the test before that.
    ASSERT_LT(loaded + 1, varnel.lines().size());
    EXPECT_EQ(varnel.lines()[loaded + 1], kBlank);

    ModuleRecord* record = varnelRecord(varnel.host(), varnel.varnelFolder);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->outcome, ModuleRecord::Outcome::Loaded) << record->detail.toStdString();

    QString error;
    // The expected name and help text are read from the installed string table instead of being
    // written out here, so a change of wording in the resources does not break the test.
    const auto strings = ResourceSet::load(varnel.varnelFolder, QStringLiteral("en"), &error);
    ASSERT_TRUE(strings) << error.toStdString();
    ASSERT_EQ(strings->language(), QStringLiteral("en"));
    const RegisteredCommand* command = varnel.host().commands().find(kVarnelId);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->module, record);
    // If the entry is missing, value_or() supplies a text to compare with, so the test reports a
    // mismatch instead of reading an empty optional.
    EXPECT_EQ(command->name, strings->string(kNameString).value_or(QStringLiteral("(none)")));
    EXPECT_EQ(command->help, strings->string(kHelpString).value_or(QStringLiteral("(none)")));
    EXPECT_EQ(command->flags, 0);

    Picture icon;
    // The expected pixels come from the same decoder the host uses, applied to the installed file,
    // so the comparison does not depend on a stored copy of the picture.
    ASSERT_EQ(varnel.host().imageDecoder()(joinPath(varnel.varnelFolder, "res/vrn2.tif"), -1, icon),
              R13_IMAGE_OK);
    const Picture& shown = varnel.host().commands().icon(kVarnelId);
    EXPECT_EQ(shown.width, 32);
    EXPECT_EQ(shown.height, 32);
    // Comparing inside EXPECT_TRUE makes a failure print this message; EXPECT_EQ would print the
    // pixel data of both pictures.
    EXPECT_TRUE(shown.argb == icon.argb) << "the icon is not the picture of vrn2.tif";
}

TEST(VarnelEntry, AnswersMessageZeroAndOneAndNoOther)
{
    struct Case {
        int32_t message;
        int32_t answer;
        size_t loads; // resource sets loaded by the message
    };
    const Case cases[] = {
        {R13_MESSAGE_NONE, R13_RESULT_OK, 0},
        {R13_MESSAGE_LOAD_RESOURCES, R13_RESULT_OK, 1},
        {2, R13_RESULT_ERROR, 0},
        {-1, R13_RESULT_ERROR, 0},
        {7, R13_RESULT_ERROR, 0},
    };
    TestTree tree;
    VarnelHarness varnel(tree);
    wrapResources(varnel.table(), false);
    varnel.start();
    ModuleRecord* record = varnelRecord(varnel.host(), varnel.varnelFolder);
    ASSERT_NE(record, nullptr);
    // start() has already sent the load message once, so the loop begins with a count of 1. Each
    // case is measured as a difference: message 0 gives 1 - 1 = 0, message 1 gives 2 - 1 = 1, and
    // message 2 gives 2 - 2 = 0.
    ASSERT_EQ(g_loadedResources.size(), 1u)
        << "R13_MESSAGE_LOAD_RESOURCES at start loads the resources once";

    for (const Case& c : cases) {
        SCOPED_TRACE("message " + std::to_string(c.message));
        const size_t loadsBefore = g_loadedResources.size();
        const int linesBefore = static_cast<int>(varnel.lines().size());
        EXPECT_EQ(message(varnel.host(), *record, c.message), c.answer);
        EXPECT_EQ(g_loadedResources.size() - loadsBefore, c.loads);
        // Only the lines added since this message was sent are looked at; those printed at start
        // do not count.
        EXPECT_TRUE(pluginLines(varnel.harness().linesFrom(linesBefore)).isEmpty());
    }
}

TEST(VarnelEntry, AFailedResourceLoadPrintsOneLineAnswersMinusOneAndStartStillRuns)
{
    struct Case {
        const char* name;
        // Runs after the harness has installed the files and before start(), so the fault is in
        // place when the module first asks for its resources. An ASSERT inside such a function
        // leaves only that function, not the test.
        std::function<void(VarnelHarness&)> breakResources;
    };
    const Case cases[] = {
        {"the host delivers no resources",
         [](VarnelHarness& varnel) { wrapResources(varnel.table(), true); }},
        {"the string table is missing",
         [](VarnelHarness& varnel) {
             ASSERT_EQ(
                 std::remove(joinPath(varnel.varnelFolder, "res/strings_en/strings.txt").c_str()),
                 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        VarnelHarness varnel(tree);
        c.breakResources(varnel);
        varnel.start();

        // The complaint comes first because the load message is answered before the module is
        // started. The failed answer does not stop the start, so the two usual lines follow.
        EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kNoResources, kLoaded, kBlank}));
        ModuleRecord* record = varnelRecord(varnel.host(), varnel.varnelFolder);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->outcome, ModuleRecord::Outcome::Loaded);
        EXPECT_TRUE(record->detail.contains(QStringLiteral("message 1 answered -1")))
            << record->detail.toStdString();
        EXPECT_NE(varnel.host().commands().find(kVarnelId), nullptr);

        const int linesBefore = static_cast<int>(varnel.lines().size());
        // The cause is still there, so sending the message again must fail again, with one new
        // line for each attempt.
        EXPECT_EQ(message(varnel.host(), *record, R13_MESSAGE_LOAD_RESOURCES), R13_RESULT_ERROR);
        EXPECT_EQ(pluginLines(varnel.harness().linesFrom(linesBefore)),
                  QStringList({kNoResources}));
    }
}

TEST(VarnelEntry, AFailedRegistrationPrintsItsLinesAnswersZeroAndLeaksNothing)
{
    struct Case {
        const char* name;
        bool secondCopy; // else the host refuses every registration
        QStringList lines;
    };
    // In the first case no registration succeeds, so only the refusal is printed. In the second
    // the harness's own copy starts first and takes the ID, so its two lines come before those of
    // the refused copy.
    const Case cases[] = {
        {"the host refuses the command", false, {kRefused, kBlank}},
        {"a second copy in the user root finds the ID taken",
         true,
         {kLoaded, kBlank, kRefused, kBlank}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        VarnelHarness varnel(tree);
        // The folder of the copy whose start is expected to fail: the harness's own copy, unless a
        // second one is installed below.
        NativePath refusedFolder = varnel.varnelFolder;
        if (c.secondCopy) {
            refusedFolder = joinPath(tree.userPlugins(), "Varnel");
            // The second copy must be on disk before start(), so that the host finds both copies
            // in the same run.
            TestTree::installModule(refusedFolder, varnelModule(), varnelResources());
        } else {
            varnel.table().register_command = refusingRegisterCommand;
        }
        varnel.start();

        EXPECT_EQ(pluginLines(varnel.lines()), c.lines);
        const int refused = static_cast<int>(varnel.lines().lastIndexOf(kRefused));
        ASSERT_GE(refused, 0);
        ASSERT_LT(refused + 1, varnel.lines().size());
        EXPECT_EQ(varnel.lines()[refused + 1], kBlank);

        ModuleRecord* record = varnelRecord(varnel.host(), refusedFolder);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->outcome, ModuleRecord::Outcome::StartFailed);
        EXPECT_TRUE(record->detail.contains(QStringLiteral("request 2 answered 0")))
            << record->detail.toStdString();
        const RegisteredCommand* command = varnel.host().commands().find(kVarnelId);
        if (c.secondCopy) {
            ASSERT_NE(command, nullptr);
            // The ID must still belong to the first copy; the refused registration may not replace
            // or remove it.
            EXPECT_EQ(command->module, varnelRecord(varnel.host(), varnel.varnelFolder));
        } else {
            EXPECT_EQ(command, nullptr);
        }

        // The counts mean something only after shutdown: in the second case the first copy's
        // command object is still alive until then.
        varnel.harness().shutdown();
        const Allocator& memory = varnel.host().allocator();
        EXPECT_EQ(memory.liveBlocks(), 0);
        EXPECT_EQ(memory.strayReleases(), 0);
    }
}

TEST(VarnelEntry, AMissingOrUnreadableIconRegistersTheCommandWithoutOne)
{
    for (const PictureFault& c : pictureFaults()) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        VarnelHarness varnel(tree);
        // The harness has already installed the picture, and start() has not yet read it, so this
        // is the point at which it can be spoiled.
        c.spoil(joinPath(varnel.varnelFolder, "res/vrn2.tif"));
        varnel.start();

        // The output is the same as that of a successful start: a missing icon is not reported on
        // the console.
        EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
        const RegisteredCommand* command = varnel.host().commands().find(kVarnelId);
        ASSERT_NE(command, nullptr);
        const Picture& shown = varnel.host().commands().icon(kVarnelId);
        EXPECT_EQ(shown.width, 0);
        EXPECT_EQ(shown.height, 0);
        EXPECT_TRUE(shown.argb.empty());
    }
}

// ----------------------------------------------------------------------------- command

TEST(VarnelEntry, GetStateIsEnabledWithAndWithoutADocument)
{
    TestTree tree;
    VarnelHarness varnel(tree);
    varnel.start();
    const RegisteredCommand* command = varnel.host().commands().find(kVarnelId);
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command->callbacks.get_state, nullptr);
    // Its address serves as a non-null document. It is no real document, so the test holds only as
    // long as get_state does not look inside it.
    int someDocument = 0;
    for (void* document : {static_cast<void*>(nullptr), static_cast<void*>(&someDocument)}) {
        SCOPED_TRACE(document ? "a document" : "no document");
        EXPECT_EQ(varnel.host().calls().run(
                      command->module,
                      [&] { return command->callbacks.get_state(command->object, document); }),
                  R13_COMMAND_ENABLED);
    }
}

TEST(VarnelEntry, EveryInvocationOpensTheSameDialogWithTheSameArguments)
{
    TestTree tree;
    writeFiles(joinPath(tree.startupPlugins(), "A"), {"tool.cdl64"});
    VarnelHarness varnel(tree);
    g_opens.clear();
    g_dialogOpen = varnel.table().dialog_open;
    varnel.table().dialog_open = recordingDialogOpen;
    varnel.start();

    QString error;
    ASSERT_TRUE(varnel.host().invokeCommand(kVarnelId, &error)) << error.toStdString();
    DialogModel* dialog = varnel.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isOpen) << "the command returns while the dialog stays open";
    // The dialog is already open here, and the command must still succeed and call dialog_open
    // again.
    ASSERT_TRUE(varnel.host().invokeCommand(kVarnelId, &error));
    varnel.send(IDC_CLOSE);
    EXPECT_EQ(varnel.dialog(), nullptr);
    ASSERT_TRUE(varnel.host().invokeCommand(kVarnelId, &error));
    EXPECT_EQ(varnel.rows(IDC_ACTIVE_LIST), QStringList({"A"}));

    ASSERT_EQ(g_opens.size(), 3u) << "two invocations while open, one after closing";
    // The handle passed to dialog_open is the address of the host's DialogModel, hence the cast.
    EXPECT_EQ(reinterpret_cast<DialogModel*>(g_opens[0].dialog), dialog);
    for (const OpenCall& call : g_opens) {
        // The third call comes after the dialog was closed, so an equal handle shows that closing
        // keeps the dialog object and that the command reuses it.
        EXPECT_EQ(call.dialog, g_opens[0].dialog);
        EXPECT_EQ(call.type, R13_DIALOG_NON_MODAL);
        EXPECT_EQ(call.pluginId, kVarnelId);
        EXPECT_EQ(call.x, -1);
        EXPECT_EQ(call.y, -1);
        EXPECT_EQ(call.width, 500);
        EXPECT_EQ(call.height, 500);
        EXPECT_EQ(call.subId, 0);
    }
}

// -------------------------------------------------------------------------- crash hook

TEST(VarnelEntry, TheCrashHandlerPassesTheSameTextToThePreviousHookOnce)
{
    TestTree tree;
    VarnelHarness varnel(tree);
    g_previousHookCalls = 0;
    g_previousHookText = nullptr;
    // Set before start(), because the module must find this hook there in order to chain to it.
    varnel.table().crash_hook = previousCrashHook;
    varnel.start();

    const R13CrashHandler installed = varnel.table().crash_hook;
    ASSERT_NE(installed, nullptr);
    ASSERT_NE(installed, previousCrashHook) << "Varnel did not chain itself into the hook";
    EXPECT_EQ(g_previousHookCalls, 0);
    char text[] = "fatal signal";
    installed(text);
    EXPECT_EQ(g_previousHookCalls, 1);
    // Both sides are char pointers, so this compares addresses; a copy with the same text would
    // fail.
    EXPECT_EQ(g_previousHookText, text);

    varnel.harness().shutdown();
    EXPECT_EQ(varnel.table().crash_hook, installed) << "the handler stays in the hook";
}

TEST(VarnelEntry, WithNoPreviousHookTheCrashHandlerDoesNothing)
{
    TestTree tree;
    VarnelHarness varnel(tree);
    ASSERT_EQ(varnel.table().crash_hook, nullptr);
    varnel.start();

    const R13CrashHandler installed = varnel.table().crash_hook;
    ASSERT_NE(installed, nullptr) << "Varnel did not chain itself into the hook";
    const int linesBefore = static_cast<int>(varnel.lines().size());
    char text[] = "fatal signal";
    installed(text);
    EXPECT_EQ(varnel.lines().size(), linesBefore);
    // The handler receives a writable buffer, so the test also checks that the text was left
    // unchanged.
    EXPECT_STREQ(text, "fatal signal");
}

// ---------------------------------------------------------------------------- shutdown

TEST(VarnelEntry, ShutdownFreesTheResourcesAndDestroysTheCommand)
{
    TestTree tree;
    writeFiles(joinPath(tree.startupPlugins(), "A"), {"tool.cdl64"});
    VarnelHarness varnel(tree);
    R13HostTable& table = varnel.table();
    wrapResources(table, false);
    g_newDialogs.clear();
    g_freedDialogs.clear();
    g_dialogNew = table.dialog_new;
    g_dialogFree = table.dialog_free;
    table.dialog_new = recordingDialogNew;
    table.dialog_free = recordingDialogFree;
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);

    ASSERT_FALSE(g_loadedResources.empty());
    // Loaded by R13_MESSAGE_LOAD_RESOURCES.
    R13Resource* moduleResources = g_loadedResources.front();
    // Looks the pointer up in the record of frees; the set itself is not touched, so this may be
    // asked after it is gone.
    auto freed = [](R13Resource* resource) {
        return std::find(g_freedResources.begin(), g_freedResources.end(), resource) !=
               g_freedResources.end();
    };
    EXPECT_FALSE(freed(moduleResources)) << "the resources are needed while the host runs";
    ASSERT_EQ(g_newDialogs.size(), 1u);
    EXPECT_TRUE(g_freedDialogs.empty());
    EXPECT_GT(varnel.host().allocator().liveBlocks(), 0)
        << "the command object lives until shutdown";

    varnel.harness().shutdown();
    // The loop covers all sets loaded in the run, including any loaded while the dialog was
    // opened, not just the module's own.
    for (R13Resource* resource : g_loadedResources)
        EXPECT_TRUE(freed(resource)) << "a resource set was not freed";
    // Comparing the whole lists also catches a dialog freed twice: one created and two freed would
    // differ in length.
    EXPECT_EQ(g_freedDialogs, g_newDialogs) << "the command object's dialog was not destroyed";
    EXPECT_TRUE(varnel.host().commands().commands().empty());
    EXPECT_EQ(varnel.host().allocator().liveBlocks(), 0);
    EXPECT_EQ(varnel.host().allocator().strayReleases(), 0);
    EXPECT_EQ(pluginLines(varnel.lines()), QStringList({kLoaded, kBlank}));
}

} // namespace
} // namespace r13::test
