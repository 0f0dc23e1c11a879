/*
 * sdk_main.h - the module's entry point and the three functions a plug-in supplies.
 *
 * The SDK implements c4d_main once for every plug-in: it turns the host's numbered
 * requests (R13Request) into calls of PluginStart, PluginMessage and PluginEnd.
 */
#ifndef SDK_MAIN_H
#define SDK_MAIN_H

#include "sdk_types.h"

/* Supplied by the plug-in. */
/* Registers what the plug-in offers; the host gets 1 for TRUE, 0 for FALSE. */
Bool PluginStart();
/* A host message (R13_MESSAGE_*); `data` is passed on untouched. The host gets 1 for
 * TRUE, -1 for FALSE. */
Bool PluginMessage(LONG id, void* data);
/* The last end request; the SDK frees `resource` right after it. */
void PluginEnd();

/* The module's one export. */
extern "C" __attribute__((visibility("default"))) int32_t c4d_main(int32_t request, void* p1,
                                                                   void* p2, void* p3);

namespace sdk_detail {
/* The linker takes a member of a static library only when something refers to it, and
 * nothing in a module refers to its own entry point: this reference, present in every
 * source file that includes the SDK, keeps c4d_main in the module. */
__attribute__((used)) static int32_t (*const keepEntryPoint)(int32_t, void*, void*,
                                                             void*) = &c4d_main;
} // namespace sdk_detail

#endif
