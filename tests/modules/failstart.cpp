/*
 * failstart: a test module whose start fails, for the host's load report.
 */
#include "r13sdk.h"

Bool PluginStart()
{
    GePrint("failstart: PluginStart");
    return FALSE;
}

Bool PluginMessage(LONG id, void*)
{
    return id == PLUGINMESSAGE_NONE || id == PLUGINMESSAGE_LOAD_RESOURCES;
}

void PluginEnd()
{
}
