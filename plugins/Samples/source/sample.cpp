/*
 * sample.cpp - a sample command plug-in for the demo tree.
 *
 * One source, several modules: each is built with its own SAMPLE_NAME (the command's
 * name and the prefix of its console lines), SAMPLE_ID (its plug-in ID) and SAMPLE_HELP
 * (the symbol of its help text in the samples' string tables, one per language). It
 * prints when it starts and when its command runs, so the console shows which samples
 * the host loaded.
 */
#include "c4d_symbols.h"
#include "r13sdk.h"

namespace {

String SampleLine(const char* text)
{
    return String(SAMPLE_NAME) + ": " + text;
}

class SampleCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        GePrint(SampleLine("command invoked."));
        return TRUE;
    }
};

} // namespace

Bool PluginStart()
{
    // Handed over with the call, refused or not.
    if (!RegisterCommandPlugin(SAMPLE_ID, String(SAMPLE_NAME), PLUGINFLAGS_0, nullptr,
                               GeLoadString(SAMPLE_HELP), SDK_NEW SampleCommand)) {
        GePrint(SampleLine("could not register its command."));
        return FALSE;
    }
    GePrint(SampleLine("started."));
    return TRUE;
}

Bool PluginMessage(LONG id, void*)
{
    return HandleResourceMessage(id, SAMPLE_NAME);
}

void PluginEnd()
{
}
