#pragma once
// The command plug-ins the modules registered. The registry owns each command object
// from its successful registration on and destroys it through the module's destructor
// when the host shuts down.

#include "core/Picture.h"

#include <r13_abi.h>

#include <QString>

#include <cstdint>
#include <vector>

namespace r13 {

struct ModuleRecord;

struct RegisteredCommand {
    int32_t id = 0;
    ModuleRecord* module = nullptr;
    QString name;
    QString help;
    int32_t flags = 0;
    Picture icon; // the host's own copy; empty when none was given
    void* object = nullptr;
    R13CommandCallbacks callbacks{};
    void (*destructor)(void*) = nullptr;
};

class CommandRegistry {
public:
    const std::vector<RegisteredCommand>& commands() const { return commands_; }
    const RegisteredCommand* find(int32_t id) const;
    // Whether the module has a command registered.
    bool holds(const ModuleRecord* module) const;
    // Takes the command; false (and nothing kept) when its id is taken.
    bool add(RegisteredCommand command);
    // Removes the commands of one module, or all with null, newest first, and returns
    // them so the caller can destroy them inside a guarded module call.
    std::vector<RegisteredCommand> take(const ModuleRecord* module);

private:
    std::vector<RegisteredCommand> commands_;
};

} // namespace r13
