// What a module asks of the host itself: memory, its commands, console lines, a restart and
// the update cycle.

#include "core/host/TableEntries.h"

#include "core/host/TableArguments.h"
#include "core/host/TableHandles.h"

namespace r13::entry {

namespace {

// A registration as the registry keeps it, with the host's own copy of its texts and icon.
RegisteredCommand commandOf(const R13CommandRegistration& registration,
                            const R13CommandCallbacks& callbacks, ModuleRecord* module)
{
    RegisteredCommand command;
    command.id = registration.id;
    command.module = module;
    command.name = text(registration.name, registration.name_length);
    command.help = text(registration.help, registration.help_length);
    command.flags = registration.flags;
    if (registration.icon)
        command.icon = CommandIcon::ofPicture(registration.icon->picture);
    else if (NativePath file = path(registration.icon_path, registration.icon_path_length);
             !file.empty())
        command.icon = CommandIcon::ofFile(std::move(file));
    command.object = registration.object;
    command.callbacks = callbacks;
    command.destructor = registration.destructor;
    return command;
}

} // namespace

void* memAlloc(size_t size, const char* file, int32_t line)
{
    return host().allocator().allocate(size, file, line);
}

void memFree(void* block)
{
    host().allocator().release(block);
}

r13_bool registerCommand(R13Module* module, const R13CommandRegistration* given)
{
    const std::optional<R13CommandRegistration> registration =
        readSized(given, R13_COMMAND_REGISTRATION_FIRST_SIZE);
    if (!registration || !registration->object)
        return 0;
    const std::optional<R13CommandCallbacks> callbacks =
        readSized(registration->callbacks, R13_COMMAND_CALLBACKS_FIRST_SIZE);
    if (!callbacks || !callbacks->execute)
        return 0;
    RegisteredCommand command = commandOf(*registration, *callbacks, host().modules().find(module));
    return host().commands().add(std::move(command)) ? 1 : 0;
}

// A module's line stays one line: a path or a text from a file that holds a line break or
// a terminal's control sequence must not split it or forge a line of the host's.
void consolePrint(const uint16_t* units, int32_t length)
{
    host().console().print(text(units, length));
}

r13_bool restartApplication(const uint16_t*, int32_t, const uint16_t**)
{
    host().requestRestart();
    return 1;
}

void eventAdd(int32_t)
{
    host().frontEnd().eventAdded();
}

} // namespace r13::entry
