// The plug-in entry functions that the SDK's c4d_main calls in this executable.

#include "EntryLog.h"

namespace sdk_test {

EntryLog& entryLog()
{
    static EntryLog log;
    return log;
}

} // namespace sdk_test

Bool PluginStart()
{
    sdk_test::EntryLog& log = sdk_test::entryLog();
    ++log.startCalls;
    return log.startResult;
}

Bool PluginMessage(LONG id, void* data)
{
    sdk_test::EntryLog& log = sdk_test::entryLog();
    ++log.messageCalls;
    log.lastMessageId = id;
    log.lastMessageData = data;
    return log.messageResult;
}

void PluginEnd()
{
    sdk_test::EntryLog& log = sdk_test::entryLog();
    ++log.endCalls;
    log.resourceLoadedAtEnd = resource.GetHandle() != nullptr;
    log.pluginPathAtEnd = GeGetPluginPath().GetNative();
}
