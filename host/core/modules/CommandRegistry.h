#pragma once
// The command plug-ins the modules registered. The registry owns each command object
// from its successful registration on and destroys it through the module's destructor
// when the host shuts down, or when its module fails to start. It keeps each command's
// icon and decodes an icon given as a file when the icon is first shown.

#include "core/common/ImageDecoder.h"
#include "core/modules/CommandIcon.h"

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
    CommandIcon icon; // the host's own copy, or the file to decode; shown through icon(id)
    void* object = nullptr;
    R13CommandCallbacks callbacks{};
    void (*destructor)(void*) = nullptr;
};

class Console;
class ModuleCalls;

class CommandRegistry {
public:
    // Icons are decoded with `decoder`; one that cannot be is reported on `console`.
    CommandRegistry(const ImageDecoder& decoder, Console& console)
        : decoder_(decoder), console_(console)
    {
    }

    const std::vector<RegisteredCommand>& commands() const { return commands_; }
    const RegisteredCommand* find(int32_t id) const;
    // Whether the module has a command registered.
    bool holds(const ModuleRecord* module) const;
    // Takes the command; false (and nothing kept) when its id is taken, which the console is
    // told, naming the module that holds the id.
    bool add(RegisteredCommand command);
    // Removes the commands of one module, or all with null, and destroys each object
    // through its destructor, newest first, each a call into its module.
    void destroy(const ModuleRecord* module, ModuleCalls& calls);

    // The command's icon as it is shown: an icon named as a file is decoded the first time
    // it is asked for. Empty for no such command, none given, or a file that cannot be
    // decoded, which the console is told once, naming the command, the file and why.
    const Picture& icon(int32_t id);

private:
    // Removes the commands of one module, or all with null, newest first, and returns them.
    std::vector<RegisteredCommand> take(const ModuleRecord* module);

    const ImageDecoder& decoder_;
    Console& console_;
    std::vector<RegisteredCommand> commands_;
};

} // namespace r13
