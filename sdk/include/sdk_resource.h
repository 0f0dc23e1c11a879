/*
 * sdk_resource.h - GeResource (a plug-in folder's resource set) and the module-wide
 * `resource` that GeLoadString reads.
 */
#ifndef SDK_RESOURCE_H
#define SDK_RESOURCE_H

#include "sdk_filename.h"
#include "sdk_string.h"
#include "sdk_types.h"

class GeResource {
public:
    constexpr GeResource() : handle(nullptr) {}
    ~GeResource();
    GeResource(const GeResource&) = delete;
    GeResource& operator=(const GeResource&) = delete;

    /* Loads the resource set of the plug-in folder (GeGetPluginPath()). */
    Bool Init();
    /* Loads the resource set of `folder` (its res subfolder: the symbols and the string
     * table of the host's language), replacing what this object held. TRUE when the
     * host delivered the resources; FALSE, after a console line of the host's that
     * names the file and the fault, when it did not, and the object then holds none. */
    Bool Init(const Filename& folder);
    /* The string with this id; empty when the set has none or nothing is loaded.
     * <windows.h> makes LoadString a macro (LoadStringW or LoadStringA): the name is
     * declared with the macro set aside, and a module that includes <windows.h> first
     * reaches it under either of the macro's names as well. */
#pragma push_macro("LoadString")
#undef LoadString
    String LoadString(LONG id) const;
#if defined(_WIN32)
    String LoadStringA(LONG id) const
    {
        return LoadString(id);
    }
    String LoadStringW(LONG id) const
    {
        return LoadString(id);
    }
#endif
#pragma pop_macro("LoadString")
    /* Gives the loaded set back to the host; nothing when none is loaded. The
     * destructor does the same. */
    void Free();

    /* The host's resource set, owned by this object (null when none is loaded). */
    const R13Resource* GetHandle() const;

private:
    R13Resource* handle;
};

/* The module's own resource set, loaded by the plug-in (usually at PLUGINMESSAGE_LOAD_RESOURCES)
 * and freed by the SDK after PluginEnd. */
extern GeResource resource;

/* The string with this id from `resource`; empty when missing. */
String GeLoadString(LONG id);
/* Frees `resource`; the SDK calls it after PluginEnd. */
void FreeResource();

/* The answer to a host message of a plug-in whose one message to act on is
 * PLUGINMESSAGE_LOAD_RESOURCES, for its PluginMessage to return: TRUE for
 * PLUGINMESSAGE_NONE; at PLUGINMESSAGE_LOAD_RESOURCES, `resource` loaded from the plug-in
 * folder (GeResource::Init) and TRUE, or, when the set could not be loaded, the console
 * line "<consoleName>: failed to load resource file." and FALSE; FALSE for any other
 * message. */
Bool HandleResourceMessage(LONG id, const char* consoleName);

#endif
