// The plug-in entry functions that the SDK's c4d_main calls in this executable.

#include "EntryLog.h"

namespace r13::test {

EntryLog& entryLog()
{
    static EntryLog log;
    return log;
}

} // namespace r13::test

Bool PluginStart()
{
    r13::test::EntryLog& log = r13::test::entryLog();
    ++log.startCalls;
    return log.startResult;
}

Bool PluginMessage(LONG id, void* data)
{
    r13::test::EntryLog& log = r13::test::entryLog();
    ++log.messageCalls;
    log.lastMessageId = id;
    log.lastMessageData = data;
    return log.messageResult;
}

void PluginEnd()
{
    r13::test::EntryLog& log = r13::test::entryLog();
    ++log.endCalls;
    log.resourceLoadedAtEnd = resource.GetHandle() != nullptr;
    log.pluginPathAtEnd = GeGetPluginPath().GetNative();
}
