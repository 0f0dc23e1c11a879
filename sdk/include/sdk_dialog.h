/*
 * sdk_dialog.h - GeDialog, a window of the plug-in shown by the host.
 *
 * The host calls the dialog's virtual operations back through the SDK's callbacks
 * (R13DialogCallbacks); each catches every exception and then answers FALSE, so a fault
 * in a plug-in's override never unwinds into the host. Of them the host calls
 * CreateLayout, InitValues, Command, AskClose and DestroyWindow. CoreMessage, Timer and
 * Message have no callback: a plug-in may override them, but r13host never calls them.
 */
#ifndef SDK_DIALOG_H
#define SDK_DIALOG_H

#include "sdk_container.h"
#include "sdk_memory.h"
#include "sdk_resource.h"
#include "sdk_string.h"
#include "sdk_types.h"

class GeUserArea;

/* The kinds of window GeDialog::Open opens. */
enum DIALOGTYPE {
    /* A modal window: a host that runs one returns from Open once it has closed.
     * r13host opens both modal kinds as it opens DIALOGTYPE_NON_MODAL. */
    DIALOGTYPE_MODAL = R13_DIALOG_MODAL,
    /* The same, in a window the user may resize. */
    DIALOGTYPE_MODAL_RESIZEABLE = R13_DIALOG_MODAL_RESIZEABLE,
    /* Open returns at once; the window stays open beside the host's. */
    DIALOGTYPE_NON_MODAL = R13_DIALOG_NON_MODAL
};

/* GeDialog::Open's xpos and ypos both this: the host chooses where the window opens. */
const LONG DIALOGPOS_HOST = R13_DIALOG_PLACED_BY_HOST;

/* Flags for GeDialog::LoadDialogResource; none is defined, so a plug-in passes
 * DIALOGRESOURCEFLAGS_0. */
enum DIALOGRESOURCEFLAGS { DIALOGRESOURCEFLAGS_0 = R13_FLAGS_NONE };

class GeDialog : public HostAllocated {
public:
    /* Creates the host dialog when the host table is there; otherwise Open creates it. */
    GeDialog();
    GeDialog(const GeDialog&) = delete;
    GeDialog& operator=(const GeDialog&) = delete;

    /* Virtual operations. */
    /* Frees the host dialog (closing its window without asking). */
    virtual ~GeDialog();
    /* Builds the gadgets; called (create_layout) each time the window is built, so on
     * every Open. FALSE: r13host does not open the window. Default TRUE. */
    virtual Bool CreateLayout();
    /* Fills the gadgets; called (init_values) after CreateLayout. FALSE aborts the
     * opening. Default TRUE. */
    virtual Bool InitValues();
    /* Not called by r13host. A host would pass here a message of its core, such as a
     * change of a document the dialog shows. Default TRUE. */
    virtual Bool CoreMessage(LONG id, const BaseContainer& msg);
    /* A gadget was pressed or a menu entry chosen (command): `id` is the gadget's or
     * the entry's ID; `msg` holds nothing from r13host, which does not look at the
     * answer. Default TRUE. */
    virtual Bool Command(LONG id, const BaseContainer& msg);
    /* The user asks to close the window (ask_close): TRUE refuses. Not asked by Close,
     * by the host's shutdown or by the destructor. Default FALSE. */
    virtual Bool AskClose();
    /* Not called by r13host, and the SDK offers no way to start a timer. A host would
     * call it each time a timer the dialog started fires. */
    virtual void Timer(const BaseContainer& msg);
    /* The window has been closed (destroy_window): by the user, by Close or by the
     * host's shutdown. Not called by the destructor, which frees the dialog silently. */
    virtual void DestroyWindow();
    /* Not called by r13host. A host would pass here every message of the window that has
     * no operation of its own; `result` takes the answer. Default TRUE. */
    virtual Bool Message(const BaseContainer& msg, BaseContainer& result);

    /* Opens the window (type: DIALOGTYPE_*; DIALOGPOS_HOST for both xpos and ypos lets
     * the host place it). FALSE when no host dialog exists, else the host's answer. */
    Bool Open(LONG type, LONG pluginid, LONG xpos = DIALOGPOS_HOST, LONG ypos = DIALOGPOS_HOST,
              LONG defaultw = 0, LONG defaulth = 0, LONG subid = 0);
    /* Closes the window without asking AskClose. FALSE when it was not open. */
    Bool Close();
    /* Builds the gadgets from dialog description `id` of `lr` (null: the module's
     * `resource`; flags: DIALOGRESOURCEFLAGS_0), in CreateLayout. FALSE, after a console
     * line of the host's, when the description cannot be loaded. `lr` is only read during
     * the call. */
    Bool LoadDialogResource(LONG id, GeResource* lr, LONG flags);
    /* Binds `ua` to the user-area gadget `id` of the current layout, in CreateLayout.
     * FALSE when the layout has no user area of that id. `ua` stays the plug-in's; it
     * must outlive the binding, and its destructor undoes it. */
    Bool AttachUserArea(GeUserArea& ua, const GadgetPtr& id, USERAREAFLAGS flags = USERAREAFLAGS_0);

    /* The menu bar, built in CreateLayout. Each call answers FALSE when there is no host
     * dialog, and where its comment says. */
    /* Empties the menu bar. */
    Bool MenuFlushAll();
    /* Begins a menu titled `title`, or a sub-menu inside the one open. */
    Bool MenuSubBegin(const String& title);
    /* Adds an entry to the open menu; choosing it calls Command with `id`. FALSE when
     * no menu is open. */
    Bool MenuAddString(LONG id, const String& text);
    /* Adds a separator line to the open menu. FALSE when no menu is open. */
    Bool MenuAddSeparator();
    /* Ends the innermost open menu. FALSE when none is open. */
    Bool MenuSubEnd();
    /* Marks the menu bar complete. */
    Bool MenuFinished();
    /* Sets the window's title. FALSE when there is no host dialog. */
    Bool SetTitle(const String& title);

    /* The host dialog, owned by this object (null when none could be created). */
    R13Dialog* GetHandle() const;

private:
    /* Creates the host dialog when there is none yet; TRUE when one exists. */
    Bool CreateHostDialog();

    R13Dialog* dialog;
};

#endif
