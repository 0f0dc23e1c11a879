/*
 * sdk_main.h - the module's entry point and the three functions a plug-in supplies.
 *
 * The SDK implements c4d_main once for every plug-in and turns the host's requests
 * (R13Request) into calls of the plug-in's functions. At start a host sends, in order:
 * R13_REQUEST_INIT (the SDK's own start-up: it keeps the host table in t_C4DOS, or
 * refuses a table it cannot use, such as one below API version 13000),
 * R13_REQUEST_MESSAGE with PLUGINMESSAGE_LOAD_RESOURCES (PluginMessage) and
 * R13_REQUEST_START (PluginStart); at the end R13_REQUEST_END (PluginEnd). No exception
 * leaves c4d_main: one thrown by PluginStart or PluginMessage counts as its FALSE, one
 * thrown by PluginEnd is dropped.
 */
#ifndef SDK_MAIN_H
#define SDK_MAIN_H

#include "sdk_types.h"

/* The message numbers PluginMessage receives. */
enum PLUGINMESSAGE {
    /* No message; r13host never sends it. A plug-in answers TRUE. */
    PLUGINMESSAGE_NONE = R13_MESSAGE_NONE,
    /* Sent once at start, after the SDK's start-up and before PluginStart: load the
     * module-wide `resource` now (registration reads its strings). */
    PLUGINMESSAGE_LOAD_RESOURCES = R13_MESSAGE_LOAD_RESOURCES
};

/* Supplied by the plug-in. */
/* Registers what the plug-in offers; the host gets 1 for TRUE, 0 for FALSE. FALSE
 * reports the start as failed: r13host then ends the module at once and destroys
 * whatever it registered. */
Bool PluginStart();
/* A host message (PLUGINMESSAGE_*); `data` is passed on untouched. TRUE when handled;
 * FALSE for a message the plug-in does not know, or one it could not carry out. The
 * host gets 1 for TRUE, -1 for FALSE; r13host notes a FALSE in the load report and
 * starts the plug-in all the same. */
Bool PluginMessage(LONG id, void* data);
/* The module ends (the last R13_REQUEST_END); the SDK frees `resource` right after it.
 * The host destroys the registered commands afterwards. */
void PluginEnd();

/* The module's one export. */
extern "C" R13_EXPORT R13Result R13_CALL c4d_main(R13Request request, void* p1, void* p2, void* p3);

namespace sdk_detail {
/* The linker takes a member of a static library only when something refers to it, and
 * nothing in a module refers to its own entry point: this reference, present in every
 * source file that includes the SDK, keeps c4d_main in the module. */
R13_USED static R13MainFn const keepEntryPoint = &c4d_main;
} // namespace sdk_detail

#endif
