/*
 * Loads the resources when the host sends that message and registers the command at start, since
 * its name and help text are read from those resources.
 */
#include "hello.h"

Bool PluginStart()
{
    if (!RegisterHello()) {
        GePrint(HelloLine("could not register its command."));
        return FALSE;
    }
    GePrint(HelloLine("started."));
    return TRUE;
}

Bool PluginMessage(LONG id, void*)
{
    switch (id) {
    case PLUGINMESSAGE_NONE:
        return TRUE;
    case PLUGINMESSAGE_LOAD_RESOURCES:
        if (!resource.Init()) {
            GePrint(HelloLine("failed to load resource file."));
            return FALSE;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void PluginEnd()
{
}
