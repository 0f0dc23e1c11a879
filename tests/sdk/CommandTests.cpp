// RegisterCommandPlugin: refused without a command, owned by the host once registered,
// refused for an ID that is taken.

#include "ManagerDialog.h"

namespace r13::test {
namespace {

// Holds its dialog by value, as the manager's command does, so that its destruction by
// the host takes the dialog, the banner and its bitmap with it.
class CountingCommand : public CommandData {
public:
    ~CountingCommand() override { ++destroyed; }
    Bool Execute(BaseDocument*) override
    {
        ++executed;
        return dialog.Open();
    }
    ManagerDialog dialog;
    static int destroyed;
    static int executed;
};
int CountingCommand::destroyed = 0;
int CountingCommand::executed = 0;

decltype(R13HostTable::register_command) g_hostRegister = nullptr;
int g_registerCalls = 0;

r13_bool CountingRegister(R13Module* module, const R13CommandRegistration* registration)
{
    ++g_registerCalls;
    return g_hostRegister(module, registration);
}

class SdkCommand : public SdkDialog {
protected:
    void SetUp() override
    {
        SdkDialog::SetUp();
        CountingCommand::destroyed = 0;
        CountingCommand::executed = 0;
        g_registerCalls = 0;
        g_hostRegister = harness.table().register_command;
        harness.table().register_command = CountingRegister;
    }
};

TEST_F(SdkCommand, ANullCommandIsRefusedWithoutAskingTheHost)
{
    EXPECT_FALSE(RegisterCommandPlugin(kPluginId, String("Varnel"), PLUGINFLAGS_0,
                                       static_cast<BaseBitmap*>(nullptr), String("help"), nullptr));
    EXPECT_FALSE(RegisterCommandPlugin(kPluginId, String("Varnel"), PLUGINFLAGS_0,
                                       String("vrn2.tif"), String("help"), nullptr));
    EXPECT_EQ(g_registerCalls, 0);
    EXPECT_EQ(harness.host().commands().find(kPluginId), nullptr);
}

TEST_F(SdkCommand, TheHostOwnsARegisteredCommandAndRefusesItsIdASecondTime)
{
    CountingCommand* command = SDK_NEW CountingCommand;
    ASSERT_NE(command, nullptr);
    {
        AutoBitmap icon(String("vrn2.tif"));
        ASSERT_NE(icon.Get(), nullptr);
        EXPECT_TRUE(RegisterCommandPlugin(kPluginId, GeLoadString(IDS_VRN_NAME), PLUGINFLAGS_0,
                                          icon, GeLoadString(IDS_VRN_HELP), command));
    } // the icon is freed right after the call: the host has its own copy
    EXPECT_EQ(g_registerCalls, 1);
    const r13::RegisteredCommand* registered = harness.host().commands().find(kPluginId);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->name, QStringLiteral("Varnel"));
    EXPECT_EQ(registered->help, QStringLiteral("Activates and deactivates plug-ins"));
    EXPECT_EQ(registered->flags, 0);
    EXPECT_EQ(harness.host().commands().icon(kPluginId).width, 16);
    EXPECT_EQ(registered->callbacks.get_state(registered->object, nullptr), CMD_ENABLED);
    QString error;
    ASSERT_TRUE(harness.host().invokeCommand(kPluginId, &error));
    EXPECT_EQ(CountingCommand::executed, 1);
    ASSERT_NE(harness.host().dialogs().top(), nullptr);
    EXPECT_EQ(harness.host().dialogs().top()->object, static_cast<GeDialog*>(&command->dialog));

    // The same id again: refused, and the refused object is destroyed by the call itself.
    CountingCommand* second = SDK_NEW CountingCommand;
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(RegisterCommandPlugin(kPluginId, String("Again"), PLUGINFLAGS_0,
                                       static_cast<BaseBitmap*>(nullptr), String(), second));
    EXPECT_EQ(harness.host().commands().find(kPluginId)->name, QStringLiteral("Varnel"));
    EXPECT_EQ(CountingCommand::destroyed, 1);

    // As the host does: the module ends first (R13_REQUEST_END), then the host destroys the
    // command through BaseData::Destructor, its open dialog with it.
    Request(R13_REQUEST_END);
    EXPECT_EQ(entryLog().endCalls, 1);
    EXPECT_EQ(CountingCommand::destroyed, 1);
    harness.shutdown();
    EXPECT_TRUE(harness.host().dialogs().empty());
    EXPECT_EQ(CountingCommand::destroyed, 2);
    EXPECT_EQ(harness.host().allocator().liveBlocks(), 0);
    EXPECT_EQ(harness.host().allocator().strayReleases(), 0);
}

} // namespace
} // namespace r13::test
