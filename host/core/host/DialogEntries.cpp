// Dialogs with their menus and user areas, and the message boxes.

#include "core/host/TableEntries.h"

#include "core/host/TableArguments.h"
#include "core/host/TableHandles.h"

#include <QRect>

#include <optional>

namespace r13::entry {

R13Dialog* dialogNew(R13Module* module, void* object, const R13DialogCallbacks* given)
{
    // An empty optional here means the callbacks record was not accepted. No dialog is made then,
    // nor for a null object.
    const std::optional<R13DialogCallbacks> callbacks =
        readSized(given, R13_DIALOG_CALLBACKS_FIRST_SIZE);
    if (!object || !callbacks)
        return nullptr;
    // The module gets the registry's dialog under an opaque type. The other entries turn the
    // handle back with dialogOf() before they touch the model.
    return reinterpret_cast<R13Dialog*>(
        host().dialogs().create(host().modules().find(module), object, *callbacks));
}

void dialogFree(R13Dialog* handle)
{
    // A handle that gives no dialog is ignored without a word: the entry has no result to report
    // it with.
    if (DialogModel* dialog = dialogOf(handle))
        host().dialogs().free(dialog);
}

r13_bool dialogOpen(R13Dialog* handle, R13DialogType type, int32_t pluginId, int32_t x, int32_t y,
                    int32_t width, int32_t height, int32_t subId)
{
    DialogModel* dialog = dialogOf(handle);
    // The answer is 1 only when the handle gives a dialog and the registry's open() succeeds;
    // without a dialog, open() is not called.
    return dialog &&
           host().dialogs().open(*dialog, type, pluginId, QRect(x, y, width, height), subId);
}

r13_bool dialogClose(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    return dialog && host().dialogs().close(*dialog);
}

// The last argument has no name because it is ignored; it stays in the signature the table's entry
// has.
r13_bool dialogLoadResource(R13Dialog* handle, const R13Resource* resource, int32_t id, int32_t)
{
    DialogModel* dialog = dialogOf(handle);
    // The order of the tests matters: resource and its set are both dereferenced in the call, so
    // each is checked first.
    return dialog && resource && resource->set &&
           host().dialogs().loadLayout(*dialog, *resource->set, id);
}

r13_bool dialogSetTitle(R13Dialog* handle, const uint16_t* units, int32_t length)
{
    DialogModel* dialog = dialogOf(handle);
    if (!dialog)
        return 0;
    // setTitle() gives no result that is looked at, so 1 means that the dialog was found and the
    // title handed over.
    host().dialogs().setTitle(*dialog, text(units, length));
    return 1;
}

r13_bool menuFlushAll(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    if (!dialog)
        return 0;
    // Clearing goes through the registry and not straight to the model's menu, as do ending a
    // submenu and finishing the menu.
    host().dialogs().clearMenu(*dialog);
    return 1;
}

r13_bool menuSubBegin(R13Dialog* handle, const uint16_t* units, int32_t length)
{
    DialogModel* dialog = dialogOf(handle);
    // Beginning a submenu and adding entries or separators change the model's menu directly; the
    // menu itself decides whether the step is accepted, and its refusal becomes 0.
    return dialog && dialog->menu.subBegin(text(units, length));
}

r13_bool menuAddString(R13Dialog* handle, int32_t id, const uint16_t* units, int32_t length)
{
    DialogModel* dialog = dialogOf(handle);
    return dialog && dialog->menu.addEntry(id, text(units, length));
}

r13_bool menuAddSeparator(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    return dialog && dialog->menu.addSeparator();
}

r13_bool menuSubEnd(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    // Unlike subBegin(), the end of a submenu is passed to the registry with the whole dialog, so
    // keep this path when changing the menu calls.
    return dialog && host().dialogs().endSubMenu(*dialog);
}

r13_bool menuFinished(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    if (!dialog)
        return 0;
    host().dialogs().finishMenu(*dialog);
    return 1;
}

r13_bool userAreaAttach(R13Dialog* handle, int32_t gadget, void* object,
                        const R13UserAreaCallbacks* given, int32_t flags)
{
    DialogModel* dialog = dialogOf(handle);
    const std::optional<R13UserAreaCallbacks> callbacks =
        readSized(given, R13_USER_AREA_CALLBACKS_FIRST_SIZE);
    // The object pointer given here is what the later user-area entries pass to find the area
    // again; they take no dialog handle and no gadget id.
    return dialog && callbacks &&
           host().dialogs().bindUserArea(*dialog, gadget, object, *callbacks, flags);
}

void userAreaDetach(void* object)
{
    // Uses Host::current() and tests it, where the other entries call host(): a detach may come
    // once the host's destructor has cleared current_, and then there is nothing left to unbind.
    if (Host* h = Host::current())
        h->dialogs().unbindUserArea(object);
}

int32_t userAreaWidth(void* object)
{
    UserAreaModel* area = host().dialogs().userArea(object);
    // An object with no bound area answers 0, which the module cannot tell from an area that is 0
    // pixels wide. The guard answers a fault with 0 too.
    return area ? area->width : 0;
}

int32_t userAreaHeight(void* object)
{
    UserAreaModel* area = host().dialogs().userArea(object);
    return area ? area->height : 0;
}

r13_bool userAreaDrawBitmap(void* object, const R13Bitmap* bitmap, int32_t wx, int32_t wy,
                            int32_t ww, int32_t wh, int32_t x, int32_t y, int32_t w, int32_t h,
                            R13DrawMode mode)
{
    // A null bitmap is refused here because its picture is read for the call. The object is passed
    // on as it came, and drawBitmap() gives the answer for it.
    return bitmap && host().dialogs().drawBitmap(object, bitmap->picture, QRect(wx, wy, ww, wh),
                                                 QRect(x, y, w, h), mode);
}

void userAreaRedraw(void* object)
{
    host().dialogs().redrawUserArea(object);
}

R13BoxAnswer outString(const uint16_t* units, int32_t length, R13BoxButtons buttons,
                       R13BoxIcon icon)
{
    // The answer comes from MessageBoxes. If showing the box throws, the guard answers
    // R13_ANSWER_NO instead.
    return host().boxes().showBox(text(units, length), buttons, icon);
}

} // namespace r13::entry
