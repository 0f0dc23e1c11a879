// A module that dies of a real fault, built three times: CRASH_IN_START crashes inside
// PluginStart, otherwise inside the Execute of command 1057310; CRASH_BY_ABORT calls
// std::abort, otherwise it writes through a null pointer. Before that it chains its own
// handler into the host's crash hook, which says on standard error that it ran and with
// which text, so the tests can count the calls of the hook chain.

#include "r13sdk.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#ifndef CRASH_NAME
#error "CRASH_NAME names the module in its hook's line"
#endif

namespace {

CrashHandler previousHandler = nullptr;
// A field of a null object: the first page is never mapped, so the write faults. Read
// through a volatile, so the compiler cannot see the address and replace the write by a
// trap of its own; and not null itself, so that a sanitizer's null check does not stop the
// run before the fault it is about.
struct Record {
    int header[4];
    int field;
};
Record* volatile nowhere = nullptr;

void Report(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void ChainedHandler(char* text)
{
    Report(CRASH_NAME ": hook called with: ");
    Report(text);
    Report("\n");
    if (previousHandler)
        previousHandler(text);
}

void Crash()
{
#ifdef CRASH_BY_ABORT
    std::abort();
#else
    Record* record = nowhere;
    int* field = reinterpret_cast<int*>(reinterpret_cast<char*>(record) + offsetof(Record, field));
    *field = 1;
#endif
}

class CrashCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        Crash();
        return TRUE;
    }
};

} // namespace

Bool PluginStart()
{
    previousHandler = t_C4DOS->crash_hook;
    t_C4DOS->crash_hook = ChainedHandler;
#ifdef CRASH_IN_START
    Crash();
#endif
    return RegisterCommandPlugin(1057310, String(CRASH_NAME), PLUGINFLAGS_0, nullptr, String(),
                                 SDK_NEW CrashCommand);
}

Bool PluginMessage(LONG id, void*)
{
    return id == PLUGINMESSAGE_NONE || id == PLUGINMESSAGE_LOAD_RESOURCES;
}

void PluginEnd()
{
}
