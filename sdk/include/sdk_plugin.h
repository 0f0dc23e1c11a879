/*
 * sdk_plugin.h - BaseData, CommandData and the registration of command plug-ins.
 *
 * The host calls a command's virtual operations back through the SDK's callbacks
 * (R13CommandCallbacks), which catch every exception and then answer FALSE (0 for the
 * state). Of them r13host calls Execute alone; GetState has a callback that r13host
 * never calls. The other operations have no callback: a plug-in may override them, but
 * r13host never calls them.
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
    /* Virtual operations. */
    /* Runs when the host destroys the command (BaseData::Destructor). */
    virtual ~CommandData();
    /* The user invoked the command (execute), from the host's menu or a script. `doc`
     * is the active document, or null: r13host has none. TRUE when it ran; r13host
     * does not look at the answer. Default FALSE. */
    virtual Bool Execute(BaseDocument* doc);
    /* Not called by r13host, which shows no sub-menu (see GetSubContainer). A host would
     * call it when the user chooses entry `subid` of the command's sub-menu. Default
     * FALSE. */
    virtual Bool ExecuteSubID(BaseDocument* doc, LONG subid);
    /* Not called by r13host. A host would call it when the user asks for the options of
     * the command `plugid` (entry `subid` of its sub-menu, or 0). Default FALSE. */
    virtual Bool ExecuteOptionID(BaseDocument* doc, LONG plugid, LONG subid);
    /* The command's state flags (get_state): CMD_ENABLED when it can be invoked. A host
     * would ask it before it shows the command in a menu; r13host never asks and offers
     * every command. Default CMD_ENABLED. */
    virtual LONG GetState(BaseDocument* doc);
    /* Not called by r13host. A host would ask it for the entries of a sub-menu under
     * the command, ID -> text into `submenu`: TRUE when there is one. Default FALSE
     * (none). */
    virtual Bool GetSubContainer(BaseDocument* doc, BaseContainer& submenu);
    /* Not called by r13host, which saves no window layout. A host would call it when it
     * restores a saved layout that held the command's dialog, with its own data in
     * `secret`: TRUE when the dialog was opened again. Default FALSE. */
    virtual Bool RestoreLayout(void* secret);
    /* Not called by r13host, whose scripts name a command by its ID. A host would ask it
     * for the name its scripts call the command by; empty (the default): the command's
     * own name. */
    virtual String GetScriptName();
    /* Not called by r13host. A host would pass here a message for the command
     * (`type`, with its `data`): TRUE when handled. Default TRUE. */
    virtual Bool Message(LONG type, void* data);
};

/* Flags for RegisterCommandPlugin; none is defined, so a plug-in passes PLUGINFLAGS_0. */
enum PLUGINFLAGS { PLUGINFLAGS_0 = R13_FLAGS_NONE };

/* Registers `dat` as command `id`, shown under `name` with `help` (flags: PLUGINFLAGS_0;
 * r13host keeps them and acts on none). FALSE at once for a null `dat`; otherwise the
 * host's answer, FALSE for an ID already registered (after a console line of the host's).
 * `dat` is handed over with the call: on TRUE the host owns it and destroys it with
 * BaseData::Destructor, on FALSE it has already been destroyed, so the caller never
 * frees it. The host copies `icon` (null allowed) during the call. */
Bool RegisterCommandPlugin(LONG id, const String& name, LONG flags, BaseBitmap* icon,
                           const String& help, CommandData* dat);
/* The same with the icon named as a file of the plug-in folder's res subfolder (empty:
 * no icon). The host decodes the file when it first shows the icon, not during the call,
 * so a start costs no decoding; a missing or unreadable file shows no icon then, and the
 * host says so on its console. */
Bool RegisterCommandPlugin(LONG id, const String& name, LONG flags, const String& icon,
                           const String& help, CommandData* dat);

#endif
