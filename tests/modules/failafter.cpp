/*
 * failafter: a test module whose start fails after it has left something with the host
 * that lives in its library: a registered command (FAIL_AFTER_COMMAND) or its own handler
 * chained into the crash hook (FAIL_AFTER_HOOK).
 */
#include "r13sdk.h"

namespace {

#ifdef FAIL_AFTER_COMMAND
class IdleCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override { return TRUE; }
};
#endif

#ifdef FAIL_AFTER_HOOK
CrashHandler previousHandler = nullptr;

void ChainedHandler(char* text)
{
    if (previousHandler)
        previousHandler(text);
}
#endif

} // namespace

Bool PluginStart()
{
#ifdef FAIL_AFTER_COMMAND
    RegisterCommandPlugin(1057320, String("Left behind"), PLUGINFLAGS_0,
                          static_cast<BaseBitmap*>(nullptr), String(), SDK_NEW IdleCommand);
#endif
#ifdef FAIL_AFTER_HOOK
    previousHandler = t_C4DOS->crash_hook;
    t_C4DOS->crash_hook = ChainedHandler;
#endif
    return FALSE;
}

Bool PluginMessage(LONG id, void*)
{
    return id == PLUGINMESSAGE_NONE || id == PLUGINMESSAGE_LOAD_RESOURCES;
}

void PluginEnd()
{
}
