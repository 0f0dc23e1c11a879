/*
 * Keeps the registered commands in one vector, in order of registration, and looks them up by a
 * linear search for the id. Adding refuses an id already present, so an id names at most one
 * command. Destroying first moves the chosen commands out of the vector and then calls their
 * destructors through the module guard. Icons are decoded through the stored command, so the
 * result stays with it for later requests.
 */
#include "core/modules/CommandRegistry.h"

#include "core/console/Console.h"
#include "core/files/FileOps.h"
#include "core/modules/ModuleCalls.h"
#include "core/modules/ModuleRecord.h"

#include <r13_abi.h>

#include <algorithm>

namespace r13 {

namespace {

// The command with the id, const or not as the registry asking is.
template <class Commands>
auto commandWith(Commands& commands, int32_t id) -> decltype(&commands.front())
{
    for (auto& command : commands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

} // namespace

const RegisteredCommand* CommandRegistry::find(int32_t id) const
{
    return commandWith(commands_, id);
}

// Null here matches only commands registered without a known module, unlike in take and destroy,
// where null stands for all.
bool CommandRegistry::holds(const ModuleRecord* module) const
{
    return std::any_of(commands_.begin(), commands_.end(),
                       [module](const RegisteredCommand& c) { return c.module == module; });
}

bool CommandRegistry::add(RegisteredCommand command)
{
    if (const RegisteredCommand* taken = find(command.id)) {
        // The name and the path are filled in by one arg call, so a name that itself contains %3
        // is not replaced by the path.
        console_.print(
            QStringLiteral("r13host: command %1 (%2) refused: the ID is already registered by %3")
                .arg(command.id)
                .arg(command.name, taken->module ? taken->module->displayPath()
                                                 : QStringLiteral("another module")));
        return false;
    }
    // Growing the vector can move its elements, so a pointer from find or a reference from icon
    // must not be kept across an add.
    commands_.push_back(std::move(command));
    return true;
}

std::vector<RegisteredCommand> CommandRegistry::take(const ModuleRecord* module)
{
    std::vector<RegisteredCommand> taken;
    // Walking backwards gives the newest first: of commands registered as A, B, C, the list
    // returned is C, B, A.
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
        if (!module || it->module == module)
            taken.push_back(*it);
    }
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(),
                                   [module](const RegisteredCommand& c) {
                                       return !module || c.module == module;
                                   }),
                    commands_.end());
    return taken;
}

void CommandRegistry::destroy(const ModuleRecord* module, ModuleCalls& calls)
{
    // The commands have left the registry before the first destructor runs, so a destructor that
    // causes a lookup no longer finds them, and changes to commands_ cannot disturb this loop.
    for (RegisteredCommand& command : take(module)) {
        if (command.destructor)
            calls.run(command.module, [&] { command.destructor(command.object); });
    }
}

namespace {

// What a decoder's answer means, in the words of the table's comments.
QString imageFault(int result)
{
    switch (result) {
    case R13_IMAGE_NOT_EXISTING:
        return QStringLiteral("no such file");
    case R13_IMAGE_WRONG_TYPE:
        return QStringLiteral("not a picture kind this host decodes");
    case R13_IMAGE_OUT_OF_MEMORY:
        return QStringLiteral("too large for the host's limit, or no memory");
    case R13_IMAGE_FILE_ERROR:
        return QStringLiteral("the file cannot be read");
    default:
        return QStringLiteral("the file is truncated or corrupt");
    }
}

} // namespace

const Picture& CommandRegistry::icon(int32_t id)
{
    // Static, because the function returns a reference that must outlive the call even when the id
    // is unknown.
    static const Picture none;
    RegisteredCommand* const command = commandWith(commands_, id);
    if (!command)
        return none;
    int result = R13_IMAGE_OK;
    const Picture& picture = command->icon.show(decoder_, &result);
    // Only the call that decodes can carry an error, so repeated requests for a broken icon do not
    // repeat the line.
    if (result != R13_IMAGE_OK)
        console_.print(QStringLiteral("r13host: the icon of command %1 (%2) cannot be shown: "
                                      "%3: %4 (%5)")
                           .arg(id)
                           .arg(command->name, pathToText(command->icon.file()), imageFault(result))
                           .arg(result));
    return picture;
}

} // namespace r13
