/*
 * The module's entry point: the host's requests (R13Request) turned into calls of the
 * plug-in's PluginStart, PluginMessage and PluginEnd.
 */
#include "sdk_main.h"

#include <string>

#include "sdk_internal.h"
#include "sdk_resource.h"

R13HostTable* t_C4DOS = nullptr;

namespace {

R13Module* hostModule = nullptr;
std::string modulePath;
/* Start-up requests not yet counted off by an end request. */
LONG startCount = 0;

/* The SDK's own start-up: checks and keeps what the host hands over. */
R13Result StartSdk(void* p1, void* p2, void* p3)
{
    R13HostTable* table = static_cast<R13HostTable*>(p1);
    const R13PathArg* path = static_cast<const R13PathArg*>(p2);
    // A table older than the first, or shorter, lacks entries the SDK calls. Entries
    // appended since are looked up by the table's size before each use.
    if (!table || table->version < R13_API_VERSION_MIN || table->size < R13_HOST_TABLE_FIRST_SIZE)
        return R13_RESULT_REFUSED;
    // Without its own path the module cannot find its resources.
    if (!path || !path->bytes || path->length <= 0)
        return R13_RESULT_REFUSED;
    modulePath.assign(path->bytes, static_cast<size_t>(path->length));
    t_C4DOS = table;
    hostModule = static_cast<R13Module*>(p3);
    return R13_RESULT_OK;
}

/* The last end request: the plug-in ends, then the SDK lets go of what it holds, the
 * storage kept for the list views' next batches among it. The table stays, since the host
 * may still destroy registered objects through it. */
void EndSdk()
{
    try {
        PluginEnd();
    } catch (...) {
    }
    FreeResource();
    sdk_detail::FreeRowBatchStorage();
    std::string().swap(modulePath);
}

R13Result Dispatch(R13Request request, void* p1, void* p2, void* p3)
{
    switch (request) {
    case R13_REQUEST_INIT:
        if (startCount > 0) {
            ++startCount;
            return R13_RESULT_OK;
        }
        {
            const R13Result answer = StartSdk(p1, p2, p3);
            if (answer == R13_RESULT_OK)
                startCount = 1;
            return answer;
        }
    case R13_REQUEST_START:
        if (startCount == 0)
            return R13_RESULT_FALSE;
        return PluginStart() ? R13_RESULT_OK : R13_RESULT_FALSE;
    case R13_REQUEST_END:
        if (startCount > 0 && --startCount == 0)
            EndSdk();
        return R13_RESULT_OK;
    case R13_REQUEST_MESSAGE:
        if (startCount == 0)
            return R13_RESULT_ERROR;
        return PluginMessage(static_cast<LONG>(reinterpret_cast<intptr_t>(p1)), p2)
                   ? R13_RESULT_OK
                   : R13_RESULT_ERROR;
    default:
        return R13_RESULT_ERROR;
    }
}

} // namespace

R13Module* sdk_detail::Module()
{
    return hostModule;
}

bool sdk_detail::ModuleStarted()
{
    return startCount > 0;
}

const std::string& sdk_detail::ModulePath()
{
    return modulePath;
}

extern "C" R13Result R13_CALL c4d_main(R13Request request, void* p1, void* p2, void* p3)
{
    try {
        const R13Result answer = Dispatch(request, p1, p2, p3);
        // Every request ends with the row changes it gathered handed to the host.
        sdk_detail::FlushRowBatches();
        return answer;
    } catch (...) {
        sdk_detail::FlushRowBatches();
        // What a failing request answers: start-up refused, start failed, message not
        // handled; an end request has ended all the same.
        switch (request) {
        case R13_REQUEST_INIT:
            return R13_RESULT_REFUSED;
        case R13_REQUEST_START:
            return R13_RESULT_FALSE;
        case R13_REQUEST_END:
            return R13_RESULT_OK;
        default:
            return R13_RESULT_ERROR;
        }
    }
}
