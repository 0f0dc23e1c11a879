/*
 * sdk_types.h - the basic types of the SDK layer and the module-wide host table.
 */
#ifndef SDK_TYPES_H
#define SDK_TYPES_H

#include <stdint.h>

#include "r13_abi.h"

#if defined(_WIN32)
/* The very types <windows.h> declares under these names (long is 32 bits there), so a
 * module may include both, in either order. */
typedef long LONG;
typedef unsigned long ULONG;
#else
typedef int32_t LONG;
typedef uint32_t ULONG;
#endif
static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4, "LONG and ULONG are 32 bits");
typedef uint16_t UWORD;
typedef int Bool;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* The host's function table, set by c4d_main at the first start-up request and kept
 * until the module is unloaded. Null before that: every SDK operation then fails
 * harmlessly (FALSE, empty results, null objects). */
extern R13HostTable* t_C4DOS;

/* A handler in the host's crash hook (t_C4DOS->crash_hook), called once with a text when
 * the host meets a fatal fault. A plug-in that puts its own handler into the hook keeps
 * the one it found there (which may be null) and calls it from its own. */
typedef R13CrashHandler CrashHandler;

/* A document of the host. The SDK never looks inside one; commands receive it and may
 * pass it on. */
class BaseDocument;

/* Names a gadget of a dialog's layout by its numeric ID. */
class GadgetPtr {
public:
    GadgetPtr(LONG gadgetId) : id(gadgetId) {}
    LONG GetId() const { return id; }

private:
    LONG id;
};

/* Flags for GeDialog::AttachUserArea. */
enum USERAREAFLAGS { USERAREAFLAGS_0 = R13_FLAGS_NONE };

/* Flags for EventAdd. */
enum EVENT { EVENT_0 = R13_FLAGS_NONE };

/* CommandData::GetState: the command is offered and can be invoked. */
const LONG CMD_ENABLED = R13_COMMAND_ENABLED;

#endif
