/*
 * sdk_plugin.h - BaseData, CommandData and the registration of command plug-ins.
 */
#ifndef SDK_PLUGIN_H
#define SDK_PLUGIN_H

#include "sdk_bitmap.h"
#include "sdk_container.h"
#include "sdk_memory.h"
#include "sdk_string.h"
#include "sdk_types.h"

/* Base of the plug-in objects that the host owns after registration. Create them with
 * SDK_NEW: the host destroys them through BaseData::Destructor. */
class BaseData : public HostAllocated {
public:
    virtual ~BaseData();
    /* Destroys `data` (a BaseData*) with its virtual destructor and gives its memory
     * back to the host; null is allowed. */
    static void Destructor(void* data);
};

/* A command: the host calls Execute when the user invokes it. */
class CommandData : public BaseData {
public:
    /* Virtual operations, in the order of the command's table. */
    virtual ~CommandData();
    /* Default FALSE. */
    virtual Bool Execute(BaseDocument* doc);
    /* Default FALSE. */
    virtual Bool ExecuteSubID(BaseDocument* doc, LONG subid);
    /* Default FALSE. */
    virtual Bool ExecuteOptionID(BaseDocument* doc, LONG plugid, LONG subid);
    /* The command's state flags; default CMD_ENABLED. */
    virtual LONG GetState(BaseDocument* doc);
    /* A sub-menu of the command; default FALSE (none). */
    virtual Bool GetSubContainer(BaseDocument* doc, BaseContainer& submenu);
    /* Default FALSE. */
    virtual Bool RestoreLayout(void* secret);
    /* Default: empty. */
    virtual String GetScriptName();
    /* Default TRUE. */
    virtual Bool Message(LONG type, void* data);
};

/* Registers `dat` as command `id`. FALSE at once for a null `dat`; otherwise the host's
 * answer. `dat` is handed over with the call: on TRUE the host owns it and destroys it
 * with BaseData::Destructor, on FALSE it has already been destroyed, so the caller never
 * frees it. The host copies `icon` (null allowed) during the call. */
Bool RegisterCommandPlugin(LONG id, const String& name, LONG flags, BaseBitmap* icon,
                           const String& help, CommandData* dat);
/* The same with the icon named as a file of the plug-in folder's res subfolder (empty:
 * no icon); a missing or unreadable file registers without an icon. */
Bool RegisterCommandPlugin(LONG id, const String& name, LONG flags, const String& icon,
                           const String& help, CommandData* dat);

#endif
