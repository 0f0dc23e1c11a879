#include "sdk_listview.h"

#include <stdint.h>

#include "sdk_internal.h"
#include "sdk_rowbatch.h"

using sdk_detail::HostFn;

GeListView::GeListView() : dialog(nullptr), gadget(0)
{
}

GeListView::GeListView(const GeListView& other) : dialog(other.dialog), gadget(other.gadget)
{
    other.rows.HandOver();
}

GeListView& GeListView::operator=(const GeListView& other)
{
    if (this != &other) {
        rows.Restart();
        other.rows.HandOver();
        dialog = other.dialog;
        gadget = other.gadget;
    }
    return *this;
}

GeListView::~GeListView() = default;

Bool GeListView::AttachListView(GeDialog* dlg, LONG id)
{
    rows.Restart();
    dialog = dlg;
    gadget = id;
    auto attach = HostFn(&R13HostTable::list_view_attach);
    if (!Dialog() || !attach)
        return FALSE;
    return attach(Dialog(), gadget) ? TRUE : FALSE;
}

void GeListView::DataChanged()
{
    rows.Restart();
    auto changed = HostFn(&R13HostTable::list_view_data_changed);
    if (Dialog() && changed)
        changed(Dialog(), gadget);
}

R13Dialog* GeListView::Dialog() const
{
    return dialog ? dialog->GetHandle() : nullptr;
}

LONG GeListView::Gadget() const
{
    return gadget;
}

Bool SimpleListView::SetLayout(LONG columns, const BaseContainer& layout)
{
    Rows().HandOver();
    auto set = HostFn(&R13HostTable::list_view_set_layout);
    const R13Container* from = layout.ReadHandle();
    return Dialog() && set && set(Dialog(), Gadget(), columns, from) ? TRUE : FALSE;
}

Bool SimpleListView::SetProperty(LONG id, LONG val)
{
    Rows().HandOver();
    auto set = HostFn(&R13HostTable::list_view_set_property);
    return Dialog() && set && set(Dialog(), Gadget(), id, val) ? TRUE : FALSE;
}

Bool SimpleListView::SetItemFully(LONG id, const BaseContainer& data)
{
    LONG column = 0;
    // A row that holds only text (the container's rule) may go with the batch; any other
    // row goes to the host whole.
    const String* text = data.OnlyText(&column);
    if (Rows().SetRow(BoundDialog(), Gadget(), id, text, column))
        return TRUE;
    auto set = HostFn(&R13HostTable::list_view_set_item);
    const R13Container* from = data.ReadHandle();
    return Dialog() && set && set(Dialog(), Gadget(), id, from) ? TRUE : FALSE;
}

LONG SimpleListView::GetItemCount()
{
    if (Rows().Gathering())
        return Rows().Count();
    auto count = HostFn(&R13HostTable::list_view_item_count);
    return Dialog() && count ? count(Dialog(), Gadget()) : 0;
}

Bool SimpleListView::GetItemLineFully(LONG line, LONG* id, BaseContainer* data)
{
    // The row's values are the host's to give.
    Rows().HandOver();
    auto get = HostFn(&R13HostTable::list_view_item_line);
    if (!Dialog() || !get)
        return FALSE;
    int32_t itemId = 0;
    if (!get(Dialog(), Gadget(), line, &itemId, data ? data->GetHandle() : nullptr))
        return FALSE;
    if (id)
        *id = itemId;
    return TRUE;
}

Bool SimpleListView::RemoveItemFully(LONG id)
{
    if (Rows().RemoveRow(BoundDialog(), Gadget(), id))
        return TRUE;
    auto remove = HostFn(&R13HostTable::list_view_remove_item);
    return Dialog() && remove && remove(Dialog(), Gadget(), id) ? TRUE : FALSE;
}

LONG SimpleListView::GetSelection(BaseSelect* selection)
{
    if (!selection)
        return 0;
    selection->DeselectAll();
    Rows().HandOver();
    auto get = HostFn(&R13HostTable::list_view_selection);
    auto count = HostFn(&R13HostTable::list_view_item_count);
    if (!Dialog() || !get)
        return 0;
    /* No more rows are selected than the view has: with room for every row, which the
     * host counts without a walk, one call gives the ids. The host builds the selection
     * in row order for each call, so it is asked for the count alone only where the rows
     * are not known, or when more came selected than there was room for. */
    int32_t room = count ? count(Dialog(), Gadget()) : 0;
    if (room < 0)
        room = 0;
    int32_t* ids = nullptr;
    int32_t selected = 0;
    for (int asked = 0; asked < 2; ++asked) {
        if (room > 0) {
            ids = static_cast<int32_t*>(
                SdkAlloc(static_cast<size_t>(room) * sizeof(int32_t), __FILE__, __LINE__));
            if (!ids)
                return 0;
        }
        selected = get(Dialog(), Gadget(), ids, room);
        if (selected <= room || asked == 1)
            break;
        SdkFree(ids);
        ids = nullptr;
        room = selected;
        selected = 0;
    }
    if (selected > room)
        selected = room;
    for (int32_t i = 0; i < selected; ++i)
        selection->Select(ids[i]);
    SdkFree(ids);
    return selection->GetCount();
}
