// Registers command 1057310, whose Execute sends the host's own process the signal that
// R13_TEST_SIGNAL names (TERM or INT), as a user's kill or Ctrl+C would while a call into a
// plug-in runs; prints "signaller: ended" at PluginEnd, so a test sees the modules ended in
// order.

#include "r13sdk.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

class SignalCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        const char* name = std::getenv("R13_TEST_SIGNAL");
        const int number = name && std::strcmp(name, "INT") == 0 ? SIGINT : SIGTERM;
        ::kill(::getpid(), number);
        GePrint(String("signaller: sent"));
        return TRUE;
    }
};

} // namespace

Bool PluginStart()
{
    return RegisterCommandPlugin(1057310, String("Signal"), PLUGINFLAGS_0, nullptr, String(),
                                 SDK_NEW SignalCommand);
}

Bool PluginMessage(LONG id, void*)
{
    return id == PLUGINMESSAGE_NONE || id == PLUGINMESSAGE_LOAD_RESOURCES;
}

void PluginEnd()
{
    GePrint(String("signaller: ended"));
}
