#pragma once
// What this executable's three plug-in entry functions (PluginStart, PluginMessage,
// PluginEnd) were called with, and what they answer. The test executable is the module
// whose SDK the tests drive, so these functions stand in for a plug-in's own.

#include "r13sdk.h"

#include <string>

namespace r13::test {

struct EntryLog {
    int startCalls = 0;
    int messageCalls = 0;
    int endCalls = 0;
    // The answers; a test sets them before the request.
    Bool startResult = TRUE;
    Bool messageResult = TRUE;
    // The last message's arguments as PluginMessage received them.
    LONG lastMessageId = 0;
    void* lastMessageData = nullptr;
    // What PluginEnd saw of the SDK's module-wide state, to prove what happens after it.
    bool resourceLoadedAtEnd = false;
    std::string pluginPathAtEnd;
};

EntryLog& entryLog();

} // namespace r13::test
