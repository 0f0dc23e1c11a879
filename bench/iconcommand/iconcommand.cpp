/*
 * iconcommand: a module that starts as a command plug-in does, registering one command
 * with the icon in its res folder. r13host's start-up benchmark loads a thousand distinct
 * copies of it, each in a folder named by its number ("Module 0042"), which gives each
 * copy its own command ID. Built with ICONCOMMAND_START_FAILS, its start fails before it
 * registers anything.
 */
#include "r13sdk.h"

namespace {

const LONG ID_FIRST_COMMAND = 1058000;

class IconCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override { return TRUE; }
};

#ifndef ICONCOMMAND_START_FAILS
// The number at the end of the plug-in folder's name; 0 without one.
LONG FolderNumber()
{
    const String folder = GeGetPluginPath().GetFileString();
    LONG number = 0;
    for (LONG i = 0; i < folder.GetLength(); ++i) {
        const char16_t unit = folder[i];
        number = unit >= u'0' && unit <= u'9' ? number * 10 + (unit - u'0') : 0;
    }
    return number;
}
#endif

} // namespace

Bool PluginStart()
{
#ifdef ICONCOMMAND_START_FAILS
    return FALSE;
#else
    return RegisterCommandPlugin(ID_FIRST_COMMAND + FolderNumber(), String("Icon command"),
                                 PLUGINFLAGS_0, String("icon.tif"), String("Does nothing."),
                                 SDK_NEW IconCommand);
#endif
}

Bool PluginMessage(LONG id, void*)
{
    return id == PLUGINMESSAGE_NONE || id == PLUGINMESSAGE_LOAD_RESOURCES;
}

void PluginEnd()
{
}
