/*
 * sdk_listview.h - GeListView and SimpleListView, list-view gadgets of a dialog.
 *
 * A list view remembers the dialog and the gadget ID it was attached to and names both
 * to the host on every call. Before AttachListView every call fails harmlessly.
 */
#ifndef SDK_LISTVIEW_H
#define SDK_LISTVIEW_H

#include "sdk_baseselect.h"
#include "sdk_container.h"
#include "sdk_dialog.h"
#include "sdk_types.h"

class GeListView
{
public:
    GeListView();

    /* Binds this object to list-view gadget `id` of `dlg`'s current layout. */
    Bool AttachListView(GeDialog* dlg, LONG id);
    /* Tells the host that the rows changed, so the view shows them. */
    void DataChanged();

protected:
    R13Dialog* Dialog() const;
    LONG Gadget() const;

private:
    GeDialog* dialog;
    LONG gadget;
};

class SimpleListView : public GeListView
{
public:
    /* `columns` columns described by `layout`: column id -> column type. */
    Bool SetLayout(LONG columns, const BaseContainer& layout);
    /* Sets a property (R13_LISTVIEW_*). */
    Bool SetProperty(LONG id, LONG val);
    /* Adds the row with item id `id` at the end, or replaces that row's data. */
    Bool SetItem(LONG id, const BaseContainer& data);
    /* The number of rows. */
    LONG GetItemCount();
    /* The row at position `line` (0-based): its item id into *id and, when data is not
     * null, its values into *data. FALSE when there is no such row. */
    Bool GetItemLine(LONG line, LONG* id, BaseContainer* data);
    /* Removes the row with item id `id`. */
    Bool RemoveItem(LONG id);
    /* Empties `selection` and fills it with the item IDs of the selected rows. Answers
     * the number of IDs placed in the set (fewer than the selected rows only when
     * memory ran out); 0 for a null set. */
    LONG GetSelection(BaseSelect* selection);
};

#endif
