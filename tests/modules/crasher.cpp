// Chains its own handler into the host's crash hook and registers command 1057300, whose
// Execute raises SIGSEGV: the end-to-end tests watch the host report the crash.

#include "r13sdk.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

CrashHandler previousHandler = nullptr;

void CrasherHandler(char* text)
{
    static const char prefix[] = "crasher: hook called with: ";
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = write(STDERR_FILENO, text, std::strlen(text));
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    if (previousHandler)
        previousHandler(text);
}

class CrashCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        std::raise(SIGSEGV);
        return TRUE;
    }
};

} // namespace

Bool PluginStart()
{
    previousHandler = t_C4DOS->crash_hook;
    t_C4DOS->crash_hook = CrasherHandler;
    return RegisterCommandPlugin(1057300, String("Crash"), PLUGINFLAGS_0, nullptr, String(),
                                 SDK_NEW CrashCommand);
}

Bool PluginMessage(LONG id, void*)
{
    return id == PLUGINMESSAGE_NONE || id == PLUGINMESSAGE_LOAD_RESOURCES;
}

void PluginEnd()
{
}
