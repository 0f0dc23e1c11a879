/*
 * sdk_dialog.h - GeDialog, a window of the plug-in shown by the host.
 *
 * The host calls the dialog's virtual operations back through the SDK; each callback
 * catches every exception and then answers FALSE, so a fault in a plug-in's override
 * never unwinds into the host.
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

class GeDialog : public HostAllocated {
public:
    /* Creates the host dialog when the host table is there; otherwise Open creates it. */
    GeDialog();
    GeDialog(const GeDialog&) = delete;
    GeDialog& operator=(const GeDialog&) = delete;

    /* Virtual operations, in the order of the dialog's table. */
    /* Frees the host dialog (closing its window without asking). */
    virtual ~GeDialog();
    /* Builds the gadgets; called each time the window is built. Default TRUE. */
    virtual Bool CreateLayout();
    /* Fills the gadgets after CreateLayout; FALSE aborts the opening. Default TRUE. */
    virtual Bool InitValues();
    /* A message of the host's core. Default TRUE. */
    virtual Bool CoreMessage(LONG id, const BaseContainer& msg);
    /* A gadget was pressed or a menu entry chosen. Default TRUE. */
    virtual Bool Command(LONG id, const BaseContainer& msg);
    /* The window is about to close: TRUE refuses. Default FALSE. */
    virtual Bool AskClose();
    /* The dialog's timer fired. */
    virtual void Timer(const BaseContainer& msg);
    /* The window has been destroyed. */
    virtual void DestroyWindow();
    /* Any other message. Default TRUE. */
    virtual Bool Message(const BaseContainer& msg, BaseContainer& result);

    /* Opens the window (type: DIALOGTYPE_*; -1, -1 lets the host place it). FALSE when
     * no host dialog exists, else the host's answer. */
    Bool Open(LONG type, LONG pluginid, LONG xpos = -1, LONG ypos = -1, LONG defaultw = 0,
              LONG defaulth = 0, LONG subid = 0);
    /* Closes the window without asking AskClose. */
    Bool Close();
    /* Builds the gadgets from dialog description `id` of `lr` (null: the module's
     * `resource`). */
    Bool LoadDialogResource(LONG id, GeResource* lr, LONG flags);
    /* Binds `ua` to the user-area gadget `id` of the current layout. */
    Bool AttachUserArea(GeUserArea& ua, const GadgetPtr& id, USERAREAFLAGS flags = USERAREAFLAGS_0);

    Bool MenuFlushAll();
    Bool MenuSubBegin(const String& title);
    Bool MenuAddString(LONG id, const String& text);
    Bool MenuAddSeparator();
    Bool MenuSubEnd();
    Bool MenuFinished();
    Bool SetTitle(const String& title);

    /* The host dialog (null when none could be created). */
    R13Dialog* GetHandle() const;

private:
    /* Creates the host dialog when there is none yet; TRUE when one exists. */
    Bool CreateHostDialog();

    R13Dialog* dialog;
};

#endif
