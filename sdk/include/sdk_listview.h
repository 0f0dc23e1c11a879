/*
 * sdk_listview.h - GeListView and SimpleListView, list-view gadgets of a dialog.
 *
 * A list view remembers the dialog and the gadget ID it was attached to and names both
 * to the host on every call. Before AttachListView every call fails harmlessly.
 *
 * Where the host has list_view_apply, a list view gathers the rows it is given and the
 * rows it removes, and hands them to the host in one call: at DataChanged, before any
 * call that needs the host's rows, and before control goes back to the host. Until then
 * it answers GetItemCount and GetItemLine from the rows as they stand after those
 * changes, so every read sees every change made before it.
 */
#ifndef SDK_LISTVIEW_H
#define SDK_LISTVIEW_H

#include "sdk_baseselect.h"
#include "sdk_container.h"
#include "sdk_dialog.h"
#include "sdk_rowbatch.h"
#include "sdk_types.h"

/* The column type of a text column, for the layout of SimpleListView::SetLayout. */
enum LISTVIEWCOLUMN { LISTVIEWCOLUMN_TEXT = R13_COLUMN_TEXT };
/* The properties SimpleListView::SetProperty sets. */
enum LISTVIEWPROPERTY {
    /* Non-zero: the user may select several rows; 0 (the default): one at a time. */
    LISTVIEWPROPERTY_MULTIPLE_SELECTION = R13_LISTVIEW_MULTIPLE_SELECTION
};

class GeListView {
public:
    GeListView();
    /* A copy names the same gadget; changes gathered by `other` go to the host first. */
    GeListView(const GeListView& other);
    GeListView& operator=(const GeListView& other);
    /* Hands gathered changes to the host. */
    ~GeListView();

    /* Binds this object to list-view gadget `id` of `dlg`'s current layout, in
     * CreateLayout. FALSE when the layout has no list view of that id. `dlg` stays the
     * plug-in's and must outlive the binding. */
    Bool AttachListView(GeDialog* dlg, LONG id);
    /* Tells the host that the rows changed, so the view shows them. */
    void DataChanged();

protected:
    R13Dialog* Dialog() const;
    LONG Gadget() const;
    GeDialog* BoundDialog() const { return dialog; }
    /* The list's side of the refill, which gathers its row changes for the host and hands
     * them over (sdk_rowbatch.h); every call here that the rows concern goes through it. */
    sdk_detail::RowBatch& Rows() const { return rows; }

private:
    GeDialog* dialog;
    LONG gadget;
    mutable sdk_detail::RowBatch rows;
};

class SimpleListView : public GeListView {
public:
    /* `columns` columns described by `layout`: column id -> column type
     * (LISTVIEWCOLUMN_*). */
    Bool SetLayout(LONG columns, const BaseContainer& layout);
    /* Sets property `id` (LISTVIEWPROPERTY_*) to `val`; FALSE for a property the host
     * does not know. */
    Bool SetProperty(LONG id, LONG val);
    /* Adds the row with item id `id` at the end, or replaces that row's data; the host
     * copies the values of the layout's columns from `data`. FALSE when the row could
     * not be set. */
    Bool SetItem(LONG id, const BaseContainer& data)
    {
        // A refill calls these three for every row: a row that goes with the batch as it
        // stands is done here, inline, and every other goes the whole way.
        LONG column = 0;
        const String* text = Rows().Gathering() ? data.OnlyText(&column) : nullptr;
        if (text &&
            Rows().AddRowInPlace(id, column, reinterpret_cast<const uint16_t*>(text->GetUnits()),
                                 text->GetLength()))
            return TRUE;
        return SetItemFully(id, data);
    }
    /* The number of rows; 0 before AttachListView. */
    LONG GetItemCount();
    /* The row at position `line` (0-based): its item id into *id and, when data is not
     * null, its values into *data. FALSE when there is no such row. */
    Bool GetItemLine(LONG line, LONG* id, BaseContainer* data)
    {
        if (!Rows().Gathering() || data)
            return GetItemLineFully(line, id, data);
        return Rows().IdAt(line, id);
    }
    /* Removes the row with item id `id`. FALSE when there is no such row. */
    Bool RemoveItem(LONG id)
    {
        if (Rows().Gathering() && Rows().RemoveLastRowInPlace(id))
            return TRUE;
        return RemoveItemFully(id);
    }
    /* Empties `selection` and fills it with the item IDs of the selected rows. Answers
     * the number of IDs placed in the set (fewer than the selected rows only when
     * memory ran out); 0 for a null set. */
    LONG GetSelection(BaseSelect* selection);

private:
    Bool SetItemFully(LONG id, const BaseContainer& data);
    Bool GetItemLineFully(LONG line, LONG* id, BaseContainer* data);
    Bool RemoveItemFully(LONG id);
};

#endif
