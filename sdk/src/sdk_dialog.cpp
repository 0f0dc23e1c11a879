#include "sdk_dialog.h"

#include "sdk_internal.h"
#include "sdk_userarea.h"

using sdk_detail::HostFn;
using sdk_detail::RunOverride;
using sdk_detail::UnitsOf;

namespace {

/* The host's callbacks into the dialog object. `object` is the GeDialog* given to
 * dialog_new. No exception may unwind into the host: each one ends here as FALSE. */
GeDialog* AsDialog(void* object)
{
    // Valid because CreateHostDialog converts a GeDialog* to void*, so the cast back meets the
    // same type even when the object is of a derived class.
    return static_cast<GeDialog*>(object);
}

r13_bool CreateLayoutCallback(void* object)
{
    return RunOverride(0, [&] { return AsDialog(object)->CreateLayout() ? 1 : 0; });
}

r13_bool InitValuesCallback(void* object)
{
    return RunOverride(0, [&] { return AsDialog(object)->InitValues() ? 1 : 0; });
}

r13_bool CommandCallback(void* object, int32_t id, const R13Container* msg)
{
    return RunOverride(0, [&] {
        BaseContainer message(msg);
        return AsDialog(object)->Command(id, message) ? 1 : 0;
    });
}

r13_bool AskCloseCallback(void* object)
{
    // A failing AskClose does not keep the window open.
    return RunOverride(0, [&] { return AsDialog(object)->AskClose() ? 1 : 0; });
}

void DestroyWindowCallback(void* object)
{
    RunOverride([&] { AsDialog(object)->DestroyWindow(); });
}

// Filled by position, so the order must follow the struct's fields. It has static storage because
// the host is handed its address, not a copy.
const R13DialogCallbacks dialogCallbacks = {sizeof(R13DialogCallbacks), CreateLayoutCallback,
                                            InitValuesCallback,         CommandCallback,
                                            AskCloseCallback,           DestroyWindowCallback};

} // namespace

GeDialog::GeDialog() : dialog(nullptr)
{
    // The result is not checked: without a host table the handle stays null, and Open tries again.
    CreateHostDialog();
}

GeDialog::~GeDialog()
{
    if (!dialog)
        return;
    if (auto release = HostFn(&R13HostTable::dialog_free))
        release(dialog);
}

Bool GeDialog::CreateHostDialog()
{
    // One handle per object: a second call keeps the first, so Open can call this each time.
    if (dialog)
        return TRUE;
    auto create = HostFn(&R13HostTable::dialog_new);
    if (!create)
        return FALSE;
    dialog = create(sdk_detail::Module(), static_cast<void*>(this), &dialogCallbacks);
    return dialog ? TRUE : FALSE;
}

Bool GeDialog::CreateLayout()
{
    return TRUE;
}

Bool GeDialog::InitValues()
{
    return TRUE;
}

Bool GeDialog::CoreMessage(LONG, const BaseContainer&)
{
    return TRUE;
}

Bool GeDialog::Command(LONG, const BaseContainer&)
{
    return TRUE;
}

Bool GeDialog::AskClose()
{
    // FALSE lets the window close; an override answers TRUE to keep it open.
    return FALSE;
}

void GeDialog::Timer(const BaseContainer&)
{
}

void GeDialog::DestroyWindow()
{
}

Bool GeDialog::Message(const BaseContainer&, BaseContainer&)
{
    return TRUE;
}

Bool GeDialog::Open(LONG type, LONG pluginid, LONG xpos, LONG ypos, LONG defaultw, LONG defaulth,
                    LONG subid)
{
    auto open = HostFn(&R13HostTable::dialog_open);
    // The handle is made here if the constructor could not get one.
    if (!CreateHostDialog() || !open)
        return FALSE;
    return open(dialog, type, pluginid, xpos, ypos, defaultw, defaulth, subid) ? TRUE : FALSE;
}

Bool GeDialog::Close()
{
    auto close = HostFn(&R13HostTable::dialog_close);
    if (!dialog || !close)
        return FALSE;
    // Only the window is closed. The handle stays until the destructor, so the same object can be
    // opened again.
    return close(dialog) ? TRUE : FALSE;
}

Bool GeDialog::LoadDialogResource(LONG id, GeResource* lr, LONG flags)
{
    auto load = HostFn(&R13HostTable::dialog_load_resource);
    if (!dialog || !load)
        return FALSE;
    // A null `lr` falls back to the shared `resource`.
    const GeResource& from = lr ? *lr : resource;
    return load(dialog, from.GetHandle(), id, flags) ? TRUE : FALSE;
}

Bool GeDialog::AttachUserArea(GeUserArea& ua, const GadgetPtr& id, USERAREAFLAGS flags)
{
    auto attach = HostFn(&R13HostTable::user_area_attach);
    if (!dialog || !attach)
        return FALSE;
    return attach(dialog, id.GetId(), static_cast<void*>(&ua), sdk_detail::UserAreaCallbacks(),
                  static_cast<int32_t>(flags))
               ? TRUE
               : FALSE;
}

Bool GeDialog::MenuFlushAll()
{
    auto flush = HostFn(&R13HostTable::menu_flush_all);
    // The tests run left to right, so the entry is called only once both it and the handle are
    // known to be there.
    return dialog && flush && flush(dialog) ? TRUE : FALSE;
}

Bool GeDialog::MenuSubBegin(const String& title)
{
    auto begin = HostFn(&R13HostTable::menu_sub_begin);
    // The length counts UTF-16 units, so a character outside the basic plane counts as two.
    return dialog && begin && begin(dialog, UnitsOf(title), title.GetLength()) ? TRUE : FALSE;
}

Bool GeDialog::MenuAddString(LONG id, const String& text)
{
    auto add = HostFn(&R13HostTable::menu_add_string);
    return dialog && add && add(dialog, id, UnitsOf(text), text.GetLength()) ? TRUE : FALSE;
}

Bool GeDialog::MenuAddSeparator()
{
    auto add = HostFn(&R13HostTable::menu_add_separator);
    return dialog && add && add(dialog) ? TRUE : FALSE;
}

Bool GeDialog::MenuSubEnd()
{
    auto end = HostFn(&R13HostTable::menu_sub_end);
    return dialog && end && end(dialog) ? TRUE : FALSE;
}

Bool GeDialog::MenuFinished()
{
    auto finished = HostFn(&R13HostTable::menu_finished);
    return dialog && finished && finished(dialog) ? TRUE : FALSE;
}

Bool GeDialog::SetTitle(const String& title)
{
    auto set = HostFn(&R13HostTable::dialog_set_title);
    return dialog && set && set(dialog, UnitsOf(title), title.GetLength()) ? TRUE : FALSE;
}

R13Dialog* GeDialog::GetHandle() const
{
    // Null when the host gave no dialog; GeListView tests for that before it calls the host.
    return dialog;
}
