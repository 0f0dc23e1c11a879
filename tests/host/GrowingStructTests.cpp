// The structs a module hands to the host carry their size, so that they can grow: the host
// refuses a size of zero or below the first version's, and accepts a larger one from a
// module built against a newer header, reading only the fields it knows. Each case calls
// the host's table as such a module would and then uses what was registered, so that a
// field read from the wrong place shows.

#include "support/HostHarness.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace r13::test {
namespace {

// The sizes a module may hand over, for a struct whose first version measures `first`
// and whose newer version (with one field appended) measures `newer`.
enum class Size { Zero, ShortOfFirst, First, Newer };

struct SizeCase {
    const char* name;
    Size size;
    bool accepted;
};

const SizeCase kSizes[] = {
    {"zero", Size::Zero, false},
    {"one byte short of the first version", Size::ShortOfFirst, false},
    {"the first version", Size::First, true},
    {"a newer version with a field appended", Size::Newer, true},
};

uint32_t sizeOf(Size size, size_t first, size_t newer)
{
    switch (size) {
    case Size::Zero:
        return 0;
    case Size::ShortOfFirst:
        return static_cast<uint32_t>(first - 1);
    case Size::First:
        return static_cast<uint32_t>(first);
    case Size::Newer:
        return static_cast<uint32_t>(newer);
    }
    return 0;
}

// What the module's callbacks saw.
struct Calls {
    int execute = 0, destroyed = 0;
    int createLayout = 0, initValues = 0, destroyWindow = 0;
    int areaInit = 0;
    const void* executed = nullptr;   // the object execute received
    const void* areaObject = nullptr; // the object the user area's init received
};
Calls g_calls;
int g_object = 0;
int g_future = 0; // what the field appended by a newer version points at

// ------------------------------------------------------------------------- commands

constexpr int32_t kCommandId = 1057901;
const uint16_t kName[] = {'S', 'i', 'z', 'e', 'd'};
const uint16_t kHelp[] = {'h', 'e', 'l', 'p'};

struct NewerCommandCallbacks {
    R13CommandCallbacks known;
    void* future;
};
struct NewerRegistration {
    R13CommandRegistration known;
    void* future;
};

// Registers a command with the two sizes given, runs it when it was accepted, and shuts
// the host down. Answers whether it was accepted.
bool registerCommand(uint32_t registrationSize, uint32_t callbacksSize)
{
    g_calls = Calls{};
    TestTree tree;
    HostHarness harness(tree, {}, "en", false);
    harness.start(); // no module: the test registers as one would

    NewerCommandCallbacks callbacks{};
    callbacks.known.size = callbacksSize;
    callbacks.known.execute = [](void* object, void*) -> r13_bool {
        ++g_calls.execute;
        g_calls.executed = object;
        return 1;
    };
    callbacks.future = &g_future;
    NewerRegistration registration{};
    registration.known.size = registrationSize;
    registration.known.id = kCommandId;
    registration.known.name = kName;
    registration.known.name_length = 5;
    registration.known.help = kHelp;
    registration.known.help_length = 4;
    registration.known.object = &g_object;
    registration.known.callbacks = &callbacks.known;
    registration.known.destructor = [](void*) { ++g_calls.destroyed; };
    registration.future = &g_future;

    const bool accepted = harness.table().register_command(nullptr, &registration.known) != 0;
    const RegisteredCommand* command = harness.host().commands().find(kCommandId);
    EXPECT_EQ(command != nullptr, accepted);
    if (command) {
        EXPECT_EQ(command->name, QStringLiteral("Sized"));
        EXPECT_EQ(command->help, QStringLiteral("help"));
        QString error;
        EXPECT_TRUE(harness.host().invokeCommand(kCommandId, &error)) << error.toStdString();
        EXPECT_EQ(g_calls.execute, 1);
        EXPECT_EQ(g_calls.executed, &g_object);
    }
    harness.shutdown();
    EXPECT_EQ(g_calls.destroyed, accepted ? 1 : 0) << "a refused object stays the module's";
    return accepted;
}

TEST(GrowingStructs, ARegistrationIsRefusedBelowItsFirstSizeAndAcceptedLarger)
{
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registerCommand(sizeOf(c.size, R13_COMMAND_REGISTRATION_FIRST_SIZE,
                                         sizeof(NewerRegistration)),
                                  sizeof(R13CommandCallbacks)),
                  c.accepted);
    }
}

TEST(GrowingStructs, CommandCallbacksAreRefusedBelowTheirFirstSizeAndAcceptedLarger)
{
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registerCommand(sizeof(R13CommandRegistration),
                                  sizeOf(c.size, R13_COMMAND_CALLBACKS_FIRST_SIZE,
                                         sizeof(NewerCommandCallbacks))),
                  c.accepted);
    }
}

// ------------------------------------------------------------------ dialogs, user areas

struct NewerDialogCallbacks {
    R13DialogCallbacks known;
    void* future;
};
struct NewerUserAreaCallbacks {
    R13UserAreaCallbacks known;
    void* future;
};

// The dialog's layout: one user area.
constexpr int32_t kDialogId = 1000;
constexpr int32_t kAreaId = 1001;

void writeResources(const NativePath& folder)
{
    TestTree::write(
        joinPath(folder, "res/c4d_symbols.h"),
        "enum {\n    DLG_AREA = 1000,\n    IDC_AREA = 1001,\n    IDS_AREA = 1002\n};\n");
    TestTree::write(joinPath(folder, "res/strings_en/strings.txt"), "IDS_AREA \"Area\"\n");
    TestTree::write(joinPath(folder, "res/dialogs/DLG_AREA.ui"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<ui version=\"4.0\">\n"
                    " <class>DLG_AREA</class>\n"
                    " <widget class=\"QDialog\" name=\"DLG_AREA\">\n"
                    "  <layout class=\"QVBoxLayout\" name=\"column\">\n"
                    "   <item>\n"
                    "    <widget class=\"QWidget\" name=\"IDC_AREA\">\n"
                    "     <property name=\"geometry\"><rect><x>0</x><y>0</y>"
                    "<width>120</width><height>40</height></rect></property>\n"
                    "    </widget>\n"
                    "   </item>\n"
                    "  </layout>\n"
                    " </widget>\n"
                    "</ui>\n");
}

// What the dialog's callbacks work with.
struct DialogRun {
    const R13HostTable* table = nullptr;
    R13Dialog* dialog = nullptr;
    R13Resource* resource = nullptr;
    uint32_t areaSize = 0;     // the size of the user-area callbacks handed over
    bool areaAttached = false; // what user_area_attach answered
};
DialogRun g_run;
int g_area = 0; // the user area's object

NewerUserAreaCallbacks g_areaCallbacks{};

// Opens a dialog whose callbacks carry `dialogSize` and whose init_values attaches a user
// area with callbacks of `areaSize`, then frees it. Answers whether dialog_new accepted
// the callbacks; the user area's answer is left in g_run.areaAttached.
bool openDialog(uint32_t dialogSize, uint32_t areaSize)
{
    g_calls = Calls{};
    g_run = DialogRun{};
    TestTree tree;
    const NativePath folder = joinPath(tree.startupPlugins(), "Area");
    writeResources(folder);
    HostHarness harness(tree, {}, "en", false);
    harness.start(); // no module: the test registers as one would
    const R13HostTable& table = harness.table();
    g_run.table = &table;
    g_run.areaSize = areaSize;
    g_run.resource =
        table.resource_load(nullptr, folder.data(), static_cast<int32_t>(folder.size()));
    EXPECT_NE(g_run.resource, nullptr) << harness.lines().join('\n').toStdString();

    g_areaCallbacks = NewerUserAreaCallbacks{};
    g_areaCallbacks.known.init = [](void* object) -> r13_bool {
        ++g_calls.areaInit;
        g_calls.areaObject = object;
        return 1;
    };
    g_areaCallbacks.future = &g_future;

    NewerDialogCallbacks callbacks{};
    callbacks.known.size = dialogSize;
    callbacks.known.create_layout = [](void*) -> r13_bool {
        ++g_calls.createLayout;
        return g_run.table->dialog_load_resource(g_run.dialog, g_run.resource, kDialogId,
                                                 R13_FLAGS_NONE);
    };
    callbacks.known.init_values = [](void*) -> r13_bool {
        ++g_calls.initValues;
        g_areaCallbacks.known.size = g_run.areaSize;
        g_run.areaAttached =
            g_run.table->user_area_attach(g_run.dialog, kAreaId, &g_area, &g_areaCallbacks.known,
                                          R13_FLAGS_NONE) != 0;
        return 1;
    };
    callbacks.known.destroy_window = [](void*) { ++g_calls.destroyWindow; };
    callbacks.future = &g_future;

    g_run.dialog = table.dialog_new(nullptr, &g_object, &callbacks.known);
    const bool accepted = g_run.dialog != nullptr;
    if (accepted) {
        EXPECT_TRUE(table.dialog_open(g_run.dialog, R13_DIALOG_NON_MODAL, 1,
                                      R13_DIALOG_PLACED_BY_HOST, R13_DIALOG_PLACED_BY_HOST, 200,
                                      100, 0));
        EXPECT_EQ(g_calls.createLayout, 1);
        EXPECT_EQ(g_calls.initValues, 1);
        EXPECT_EQ(g_calls.areaInit, g_run.areaAttached ? 1 : 0);
        EXPECT_EQ(g_calls.areaObject, g_run.areaAttached ? &g_area : nullptr);
        EXPECT_EQ(table.user_area_width(&g_area), g_run.areaAttached ? 120 : 0);
        table.user_area_detach(&g_area);
        EXPECT_TRUE(table.dialog_close(g_run.dialog));
        EXPECT_EQ(g_calls.destroyWindow, 1);
        table.dialog_free(g_run.dialog);
    }
    table.resource_free(g_run.resource);
    harness.shutdown();
    return accepted;
}

TEST(GrowingStructs, DialogCallbacksAreRefusedBelowTheirFirstSizeAndAcceptedLarger)
{
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openDialog(
                      sizeOf(c.size, R13_DIALOG_CALLBACKS_FIRST_SIZE, sizeof(NewerDialogCallbacks)),
                      sizeof(R13UserAreaCallbacks)),
                  c.accepted);
        EXPECT_EQ(g_run.areaAttached, c.accepted);
    }
}

TEST(GrowingStructs, UserAreaCallbacksAreRefusedBelowTheirFirstSizeAndAcceptedLarger)
{
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openDialog(
            sizeof(R13DialogCallbacks),
            sizeOf(c.size, R13_USER_AREA_CALLBACKS_FIRST_SIZE, sizeof(NewerUserAreaCallbacks))));
        EXPECT_EQ(g_run.areaAttached, c.accepted);
    }
}

} // namespace
} // namespace r13::test
