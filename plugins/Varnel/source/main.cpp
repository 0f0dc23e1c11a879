#include "vrn.h"

/* The crash hook's value before Varnel chained itself in; may be null. */
static CrashHandler old_handler = nullptr;

/* Passes a crash on to the handler that was there before. */
static void SDKCrashHandler(char* text)
{
    if (old_handler)
        old_handler(text);
}

Bool PluginStart()
{
    // Saved before the hook changes, so the handler always finds it.
    old_handler = t_C4DOS->crash_hook;
    t_C4DOS->crash_hook = SDKCrashHandler;

    const Bool registered = RegisterVarnel();
    if (registered)
        GePrint(String("Varnel successfully loaded."));
    else
        GePrint(String("Failed to register Varnel"));
    GePrint(String(" "));
    return registered ? TRUE : FALSE;
}

Bool PluginMessage(LONG id, void*)
{
    return HandleResourceMessage(id, "Varnel");
}

void PluginEnd()
{
}
