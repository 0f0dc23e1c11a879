// The registry of the modules' commands, on its own: which registration it keeps, and what it
// says of one it refuses.

#include "core/modules/CommandRegistry.h"
#include "core/console/Console.h"
#include "core/modules/ModuleRecord.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

RegisteredCommand commandNamed(int32_t id, const char* name, ModuleRecord* module)
{
    RegisteredCommand command;
    command.id = id;
    command.name = QString::fromLatin1(name);
    command.module = module;
    return command;
}

// An ID is held by the first command registered with it; a later one is refused, and the
// console names the command refused and the module holding the ID, since the module may not
// say so itself.
TEST(CommandRegistry, AnIdTakenIsRefusedAndTheConsoleNamesItsHolder)
{
    ModuleRecord first;
    first.path = "/plugins/First/First.cdl64";
    ModuleRecord second;
    second.path = "/plugins/Second/Second.cdl64";
    struct Case {
        const char* what;
        ModuleRecord* holder;
        int32_t laterId;
        bool kept;
        const char* line; // null: none
    };
    const Case cases[] = {
        {"a free ID", &first, 2, true, nullptr},
        {"an ID of a module's command", &first, 1, false,
         "r13host: command 1 (Later) refused: the ID is already registered by "
         "/plugins/First/First.cdl64"},
        {"an ID of a command of no module", nullptr, 1, false,
         "r13host: command 1 (Later) refused: the ID is already registered by another module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Console console(nullptr);
        const ImageDecoder decoder;
        CommandRegistry commands(decoder, console);
        ASSERT_TRUE(commands.add(commandNamed(1, "First", c.holder)));
        EXPECT_EQ(commands.add(commandNamed(c.laterId, "Later", &second)), c.kept);

        ASSERT_NE(commands.find(1), nullptr);
        EXPECT_EQ(commands.find(1)->name, QStringLiteral("First")) << "the first keeps its ID";
        EXPECT_EQ(commands.commands().size(), c.kept ? 2u : 1u);
        EXPECT_EQ(commands.holds(&second), c.kept);
        if (c.line) {
            EXPECT_EQ(console.lines(), QStringList{QString::fromUtf8(c.line)});
        } else {
            EXPECT_TRUE(console.lines().isEmpty());
        }
    }
}

} // namespace
} // namespace r13::test
