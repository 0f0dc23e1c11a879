/*
 * Keeps registered commands in registration order in one vector, where a linear search by id
 * guards each insertion, so ids stay unique.
 */
#include "core/CommandRegistry.h"

#include <algorithm>

namespace r13 {

// The pointer aims into the vector, so a later add() or take() can leave it dangling.
const RegisteredCommand* CommandRegistry::find(int32_t id) const
{
    for (const RegisteredCommand& command : commands_) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

bool CommandRegistry::holds(const ModuleRecord* module) const
{
    return std::any_of(commands_.begin(), commands_.end(),
                       [module](const RegisteredCommand& c) { return c.module == module; });
}

bool CommandRegistry::add(RegisteredCommand command)
{
    if (find(command.id))
        return false;
    commands_.push_back(std::move(command));
    return true;
}

std::vector<RegisteredCommand> CommandRegistry::take(const ModuleRecord* module)
{
    std::vector<RegisteredCommand> taken;
    // Walking backwards gives newest first: with A1, B, A2 registered, taking A's module returns
    // A2, A1 and leaves B.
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

} // namespace r13
