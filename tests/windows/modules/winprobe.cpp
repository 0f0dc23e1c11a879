// A module that includes <windows.h> before the SDK, as a plug-in that calls the system
// does: the SDK's LONG must be the system's, and GeResource::LoadString must be reachable
// under the name <windows.h> makes of it. It loads the Hello sample's resources and prints
// one of its strings both ways.

#include <windows.h>

#include "r13sdk.h"

#include "c4d_symbols.h"

namespace {

// Both headers name one type: a LONG of the SDK goes where Win32 takes a LONG*.
LONG startCount = 0;

} // namespace

Bool PluginStart()
{
    const LONG count = InterlockedIncrement(&startCount);
    GePrint(String("winprobe: start ") + LongToString(count));
    GePrint(String("winprobe: GeLoadString: ") + GeLoadString(IDS_HELLO_NAME));
    GePrint(String("winprobe: resource.LoadString: ") + resource.LoadString(IDS_HELLO_HELP));
    return TRUE;
}

Bool PluginMessage(LONG id, void*)
{
    return id == PLUGINMESSAGE_LOAD_RESOURCES ? resource.Init() : id == PLUGINMESSAGE_NONE;
}

void PluginEnd()
{
}
