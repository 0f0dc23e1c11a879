/*
 * dupe: a test module that registers the command ID of the Hello sample (1057001), so
 * a test can see the host refuse a second registration of one ID.
 */
#include "r13sdk.h"

namespace {

const LONG ID_HELLO_COMMAND = 1057001;

class DupeCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        GePrint("dupe: Execute");
        return TRUE;
    }
};

} // namespace

Bool PluginStart()
{
    DupeCommand* command = SDK_NEW DupeCommand;
    if (!RegisterCommandPlugin(ID_HELLO_COMMAND, "Dupe", PLUGINFLAGS_0,
                               static_cast<BaseBitmap*>(nullptr),
                               "Registers an ID that is already taken.", command)) {
        GePrint("dupe: could not register its command.");
        return FALSE;
    }
    GePrint("dupe: registered.");
    return TRUE;
}

Bool PluginMessage(LONG id, void*)
{
    return id == PLUGINMESSAGE_NONE || id == PLUGINMESSAGE_LOAD_RESOURCES;
}

void PluginEnd()
{
}
