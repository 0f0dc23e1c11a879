// The list-view gadgets of a dialog.

#include "core/host/TableEntries.h"

#include "core/host/TableArguments.h"
#include "core/host/TableHandles.h"

#include <new>
#include <vector>

namespace r13::entry {

r13_bool listViewAttach(R13Dialog* handle, int32_t gadget)
{
    DialogModel* dialog = dialogOf(handle);
    // Looks the gadget up in the dialog itself; the entries below go through listViewOf().
    // Attaching a second time just sets the same flag again.
    ListViewModel* view = dialog ? dialog->listView(gadget) : nullptr;
    if (!view)
        return 0;
    view->attached = true;
    return 1;
}

r13_bool listViewSetLayout(R13Dialog* handle, int32_t gadget, int32_t columns,
                           const R13Container* layout)
{
    ListViewModel* view = listViewOf(handle, gadget);
    // Zero columns are let through; only a negative count is refused.
    if (!view || !layout || columns < 0)
        return 0;
    view->setColumns(layout->data, columns);
    return 1;
}

r13_bool listViewSetProperty(R13Dialog* handle, int32_t gadget, int32_t property, int32_t value)
{
    ListViewModel* view = listViewOf(handle, gadget);
    // Multiple selection is the one property known here. Any other answers 0 and changes nothing.
    if (!view || property != R13_LISTVIEW_MULTIPLE_SELECTION)
        return 0;
    view->multipleSelection = value != 0;
    return 1;
}

r13_bool listViewSetItem(R13Dialog* handle, int32_t gadget, int32_t id, const R13Container* data)
{
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view || !data)
        return 0;
    view->setItemData(id, data->data);
    return 1;
}

r13_bool listViewRemoveItem(R13Dialog* handle, int32_t gadget, int32_t id)
{
    ListViewModel* view = listViewOf(handle, gadget);
    return view && view->removeItem(id);
}

int32_t listViewItemCount(R13Dialog* handle, int32_t gadget)
{
    ListViewModel* view = listViewOf(handle, gadget);
    return view ? view->rowCount() : 0;
}

r13_bool listViewItemLine(R13Dialog* handle, int32_t gadget, int32_t line, int32_t* id,
                          R13Container* data)
{
    ListViewModel* view = listViewOf(handle, gadget);
    // A null data means the caller wants no values for the line, and itemLine() gets a null in its
    // place.
    return view && view->itemLine(line, id, data ? &data->data : nullptr);
}

int32_t listViewSelection(R13Dialog* handle, int32_t gadget, int32_t* ids, int32_t capacity)
{
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view)
        return 0;
    // The ids are written in row order, and the answer is the full number selected, not the number
    // written. With five rows selected and a capacity of 3, three ids are written and 5 comes
    // back. A null ids writes nothing, so a module can ask for the count first and then call again
    // with enough room.
    const std::vector<int32_t> selected = view->selectionInRowOrder();
    for (int32_t i = 0; ids && i < capacity && i < static_cast<int32_t>(selected.size()); ++i)
        ids[i] = selected[static_cast<size_t>(i)];
    return static_cast<int32_t>(selected.size());
}

r13_bool listViewDataChanged(R13Dialog* handle, int32_t gadget)
{
    DialogModel* dialog = dialogOf(handle);
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view)
        return 0;
    // dialog is dereferenced without a test of its own: this relies on listViewOf() finding no
    // view when the same handle has no dialog.
    host().dialogs().listViewDataChanged(*dialog, *view);
    return 1;
}

// A plug-in that empties and refills a list of many rows hands them over in one call.
int32_t listViewApply(R13Dialog* handle, int32_t gadget, const R13RowChange* changes, int32_t count,
                      R13IdSink out)
{
    ListViewModel* view = listViewOf(handle, gadget);
    // Null changes are accepted with a count of 0. Such a call applies nothing but still sends the
    // list's ids, because 0 applied equals 0 asked for.
    if (!view || count < 0 || (count > 0 && !changes))
        return 0;
    const int32_t applied = static_cast<int32_t>(view->apply(changes, static_cast<size_t>(count)));
    // The ids are sent only when every change was applied. If 7 of 10 were, the module gets 7 back
    // and its sink is not called.
    if (applied == count && out.assign) {
        // Caught here and not left to the guard, which would answer 0 although the changes have
        // already been made.
        try {
            const std::vector<int32_t> ids = view->ids();
            out.assign(out.context, ids.data(), static_cast<int32_t>(ids.size()));
        } catch (const std::bad_alloc&) {
            // No ids: the changes stand, and the module knows the ids did not come.
        }
    }
    return applied;
}

} // namespace r13::entry
