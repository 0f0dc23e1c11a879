/*
 * Holds one host resource handle in each GeResource and reads texts through it by id.
 * HandleResourceMessage loads the shared `resource` when the load message arrives; GeLoadString
 * then reads from it until FreeResource lets the handle go. Without a loaded handle a lookup gives
 * an empty String.
 */
#include "sdk_resource.h"

#include "sdk_general.h"
#include "sdk_internal.h"
#include "sdk_main.h"

using sdk_detail::HostFn;

GeResource resource;

GeResource::~GeResource()
{
    Free();
}

Bool GeResource::Init()
{
    return Init(GeGetPluginPath());
}

Bool GeResource::Init(const Filename& folder)
{
    // The old handle goes first, so loading again leaks nothing; if the new load fails, nothing is
    // held.
    Free();
    auto load = HostFn(&R13HostTable::resource_load);
    if (!load)
        return FALSE;
    const std::string& path = folder.GetNative();
    handle = load(sdk_detail::Module(), path.data(), sdk_detail::Length(path));
    return handle ? TRUE : FALSE;
}

String GeResource::LoadString(LONG id) const
{
    auto get = HostFn(&R13HostTable::resource_string);
    if (!handle || !get)
        return String();
    sdk_detail::TextResult result;
    if (!get(handle, id, result.Sink()) || !result.assigned)
        return String();
    return result.text;
}

void GeResource::Free()
{
    // Nothing held, nothing to ask the host: this also runs from the static destructor
    // of `resource` when the module is unmapped, after its host may be gone.
    if (!handle)
        return;
    if (auto release = HostFn(&R13HostTable::resource_free))
        release(handle);
    // Cleared so that a second Free, such as the destructor's after FreeResource, does not release
    // it twice.
    handle = nullptr;
}

const R13Resource* GeResource::GetHandle() const
{
    return handle;
}

String GeLoadString(LONG id)
{
    return resource.LoadString(id);
}

void FreeResource()
{
    resource.Free();
}

// FALSE stands for a failed load as well as an unknown id; only the failed load prints a line.
Bool HandleResourceMessage(LONG id, const char* consoleName)
{
    switch (id) {
    case PLUGINMESSAGE_NONE:
        return TRUE;
    case PLUGINMESSAGE_LOAD_RESOURCES:
        if (!resource.Init()) {
            GePrint(String(consoleName) + ": failed to load resource file.");
            return FALSE;
        }
        return TRUE;
    default:
        return FALSE;
    }
}
