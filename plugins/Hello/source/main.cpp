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
    return HandleResourceMessage(id, HELLO_CONSOLE_NAME);
}

void PluginEnd()
{
}
