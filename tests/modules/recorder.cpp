/*
 * recorder: a test module that reports on the console every entry the host makes into
 * it, so that a test can check the order of requests and commands. Several copies may
 * load side by side: the first registers the command, the others run without it, and
 * each names its folder when it ends.
 */
#include "r13sdk.h"

namespace {

const LONG ID_RECORDER_COMMAND = 1057100;

class RecorderCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        GePrint("recorder: Execute");
        return TRUE;
    }
};

} // namespace

Bool PluginStart()
{
    GePrint("recorder: PluginStart");
    RecorderCommand* command = SDK_NEW RecorderCommand;
    if (!RegisterCommandPlugin(ID_RECORDER_COMMAND, "Recorder", PLUGINFLAGS_0,
                               static_cast<BaseBitmap*>(nullptr), "Prints a console line.",
                               command)) {
        GePrint("recorder: command refused");
    }
    return TRUE;
}

/* Messages 0 and 1 count as handled, any other as not, so both answers reach the host. */
Bool PluginMessage(LONG id, void*)
{
    GePrint(String("recorder: PluginMessage ") + LongToString(id));
    return id == PLUGINMESSAGE_NONE || id == PLUGINMESSAGE_LOAD_RESOURCES;
}

void PluginEnd()
{
    GePrint(String("recorder: PluginEnd in ") + GeGetPluginPath().GetFileString());
}
