#include "sdk_listview.h"

#include "sdk_internal.h"
#include "sdk_memory.h"

using sdk_detail::HostFn;

GeListView::GeListView() : dialog(nullptr), gadget(0) {}

Bool GeListView::AttachListView(GeDialog* dlg, LONG id)
{
    dialog = dlg;
    gadget = id;
    auto attach = HostFn(&R13HostTable::list_view_attach);
    if (!Dialog() || !attach)
        return FALSE;
    return attach(Dialog(), gadget) ? TRUE : FALSE;
}

void GeListView::DataChanged()
{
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
    auto set = HostFn(&R13HostTable::list_view_set_layout);
    return Dialog() && set && set(Dialog(), Gadget(), columns, layout.GetHandle()) ? TRUE
                                                                                  : FALSE;
}

Bool SimpleListView::SetProperty(LONG id, LONG val)
{
    auto set = HostFn(&R13HostTable::list_view_set_property);
    return Dialog() && set && set(Dialog(), Gadget(), id, val) ? TRUE : FALSE;
}

Bool SimpleListView::SetItem(LONG id, const BaseContainer& data)
{
    auto set = HostFn(&R13HostTable::list_view_set_item);
    return Dialog() && set && set(Dialog(), Gadget(), id, data.GetHandle()) ? TRUE : FALSE;
}

LONG SimpleListView::GetItemCount()
{
    auto count = HostFn(&R13HostTable::list_view_item_count);
    return Dialog() && count ? count(Dialog(), Gadget()) : 0;
}

Bool SimpleListView::GetItemLine(LONG line, LONG* id, BaseContainer* data)
{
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

Bool SimpleListView::RemoveItem(LONG id)
{
    auto remove = HostFn(&R13HostTable::list_view_remove_item);
    return Dialog() && remove && remove(Dialog(), Gadget(), id) ? TRUE : FALSE;
}

LONG SimpleListView::GetSelection(BaseSelect* selection)
{
    if (!selection)
        return 0;
    selection->DeselectAll();
    auto get = HostFn(&R13HostTable::list_view_selection);
    if (!Dialog() || !get)
        return 0;
    int32_t selected = get(Dialog(), Gadget(), nullptr, 0);
    if (selected <= 0)
        return 0;
    int32_t* ids = static_cast<int32_t*>(
        SdkAlloc(static_cast<size_t>(selected) * sizeof(int32_t), __FILE__, __LINE__));
    if (!ids)
        return 0;
    int32_t written = get(Dialog(), Gadget(), ids, selected);
    if (written > selected)
        written = selected;
    for (int32_t i = 0; i < written; ++i)
        selection->Select(ids[i]);
    SdkFree(ids);
    return selection->GetCount();
}
