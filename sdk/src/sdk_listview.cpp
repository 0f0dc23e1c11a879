#include "sdk_listview.h"

#include <stdint.h>
#include <string.h>

#include "sdk_internal.h"
#include "sdk_memory.h"

using sdk_detail::HostFn;
using sdk_detail::RowBatch;

namespace sdk_detail {

namespace {

/* Changes and text units handed to the host in one call at most: a refill of any size
 * goes over in a few calls without holding every row twice. */
const int32_t MOST_CHANGES = 16384;
const int32_t MOST_UNITS = 262144;
const int64_t NO_ID = INT64_MIN;

/* Plain values in host memory, growing by doubling. */
template <class T>
struct HostArray {
    T* data;
    int32_t count;
    int32_t capacity;

    void Init()
    {
        data = nullptr;
        count = 0;
        capacity = 0;
    }

    Bool Reserve(int32_t wanted)
    {
        if (wanted <= capacity)
            return TRUE;
        int32_t grown = capacity > 0 ? capacity : 64;
        while (grown < wanted)
            grown = grown > INT32_MAX / 2 ? wanted : grown * 2;
        T* block =
            static_cast<T*>(SdkAlloc(static_cast<size_t>(grown) * sizeof(T), __FILE__, __LINE__));
        if (!block)
            return FALSE;
        if (count > 0)
            memcpy(block, data, static_cast<size_t>(count) * sizeof(T));
        SdkFree(data);
        data = block;
        capacity = grown;
        return TRUE;
    }

    void Release()
    {
        SdkFree(data);
        Init();
    }
};

/* The list views that hold changes not yet handed to the host. */
RowBatch* pending = nullptr;

} // namespace

/* What a list view gathers between two hand-overs: its changes in order, their texts one
 * after another, and the item ids of its rows as they stand after the changes. */
struct RowBatch {
    GeListView* owner;
    RowBatch* previous;
    RowBatch* next;
    HostArray<R13RowChange> changes;
    HostArray<uint16_t> units;
    HostArray<int32_t> ids;
    /* Above every id in `ids` (NO_ID when there are none): a row set with an id from
     * here on is a new row at the end. */
    int64_t above;
    Bool idsArrived;

    static R13IdSink IdSink(RowBatch* batch)
    {
        R13IdSink sink = {batch, TakeIds};
        return sink;
    }

    static void TakeIds(void* context, const int32_t* ids, int32_t count)
    {
        RowBatch* batch = static_cast<RowBatch*>(context);
        if (count < 0 || (count > 0 && !ids) || !batch->ids.Reserve(count))
            return;
        if (count > 0)
            memcpy(batch->ids.data, ids, static_cast<size_t>(count) * sizeof(int32_t));
        batch->ids.count = count;
        batch->above = NO_ID;
        for (int32_t i = 0; i < count; ++i) {
            if (ids[i] >= batch->above)
                batch->above = static_cast<int64_t>(ids[i]) + 1;
        }
        batch->idsArrived = TRUE;
    }

    void Link()
    {
        previous = nullptr;
        next = pending;
        if (pending)
            pending->previous = this;
        pending = this;
    }

    void Unlink()
    {
        if (previous)
            previous->next = next;
        else
            pending = next;
        if (next)
            next->previous = previous;
    }

    void Release()
    {
        changes.Release();
        units.Release();
        ids.Release();
    }

    /* Hands the changes to the host. FALSE when the host took fewer than all: the rest
     * went over one call at a time, and the ids here may no longer be the host's. */
    Bool Hand()
    {
        if (changes.count == 0)
            return TRUE;
        if (!t_C4DOS)
            return FALSE; // no host left to take them
        R13Dialog* dialog = owner->Dialog();
        const int32_t applied = t_C4DOS->list_view_apply(
            dialog, owner->Gadget(), changes.data, changes.count, R13IdSink{nullptr, nullptr});
        const int32_t done = applied < 0 ? 0 : applied;
        const Bool all = done >= changes.count ? TRUE : FALSE;
        for (int32_t i = done; i < changes.count; ++i)
            OneByOne(dialog, owner->Gadget(), changes.data[i]);
        changes.count = 0;
        units.count = 0;
        return all;
    }

    /* A change as the entry for one row makes it. */
    static void OneByOne(R13Dialog* dialog, int32_t gadget, const R13RowChange& change)
    {
        if (change.kind == R13_ROW_REMOVE) {
            if (auto remove = HostFn(&R13HostTable::list_view_remove_item))
                remove(dialog, gadget, change.id);
            return;
        }
        auto create = HostFn(&R13HostTable::container_new);
        auto release = HostFn(&R13HostTable::container_free);
        auto setText = HostFn(&R13HostTable::container_set_string);
        auto set = HostFn(&R13HostTable::list_view_set_item);
        R13Container* row = create ? create() : nullptr;
        if (row && setText && set && setText(row, change.column, change.units, change.length))
            set(dialog, gadget, change.id, row);
        if (row && release)
            release(row);
    }

    /* Adds a change, handing the ones before to the host first when the batch is full.
     * FALSE when it could not be added; the batch may then be gone (the caller goes on
     * one call at a time). */
    Bool Add(const R13RowChange& change, const uint16_t* text, int32_t length)
    {
        if (length < 0 || length > MOST_UNITS)
            return FALSE;
        if (changes.count == MOST_CHANGES || units.count > MOST_UNITS - length) {
            if (!Hand()) {
                owner->Flush(TRUE);
                return FALSE;
            }
        }
        if (!changes.Reserve(changes.count + 1))
            return FALSE;
        const uint16_t* room = units.data;
        if (!units.Reserve(units.count + length))
            return FALSE;
        if (units.data != room)
            PointAtTexts();
        R13RowChange& added = changes.data[changes.count++];
        added = change;
        added.units = nullptr;
        if (length > 0) {
            added.units = units.data + units.count;
            memcpy(units.data + units.count, text, static_cast<size_t>(length) * sizeof(uint16_t));
        }
        units.count += length;
        return TRUE;
    }

    /* Points every row set at its text again, after the texts moved to a larger block:
     * they lie one after another in the order of the rows set. */
    void PointAtTexts()
    {
        const uint16_t* text = units.data;
        for (int32_t i = 0; i < changes.count; ++i) {
            R13RowChange& change = changes.data[i];
            if (change.kind != R13_ROW_SET)
                continue;
            change.units = change.length > 0 ? text : nullptr;
            text += change.length;
        }
    }

    /* Writes a change into the room after the last, field by field: a change built on the
     * stack and copied would be read back as one wide load from narrower stores, which the
     * processor cannot forward and waits for. A row set points at its text, which goes
     * into the room after the last text. */
    void Put(int32_t kind, int32_t id, int32_t column, int32_t length)
    {
        R13RowChange& change = changes.data[changes.count++];
        change.kind = kind;
        change.id = id;
        change.column = column;
        change.length = length;
        change.units = length > 0 ? units.data + units.count : nullptr;
    }

    /* A new row at the end, or FALSE when it does not go with the batch (see SetItem).
     * A row that fits the room reserved is written in place; only growing and handing
     * over go through Add. */
    Bool AddRow(int32_t id, int32_t column, const uint16_t* text, int32_t length)
    {
        if (ids.count != 0 && id < above)
            return FALSE;
        if (changes.count < changes.capacity && changes.count < MOST_CHANGES &&
            ids.count < ids.capacity && length >= 0 && length <= units.capacity - units.count &&
            units.count <= MOST_UNITS - length) {
            Put(R13_ROW_SET, id, column, length);
            if (length > 0)
                memcpy(units.data + units.count, text,
                       static_cast<size_t>(length) * sizeof(uint16_t));
            units.count += length;
        } else {
            const R13RowChange change = {R13_ROW_SET, id, column, length, nullptr};
            if (!ids.Reserve(ids.count + 1) || !Add(change, text, length))
                return FALSE;
        }
        ids.data[ids.count++] = id;
        above = static_cast<int64_t>(id) + 1;
        return TRUE;
    }

    /* Removes the last row, or FALSE when `id` is not the last row's (see RemoveItem). */
    Bool RemoveLastRow(int32_t id)
    {
        const int32_t last = ids.count - 1;
        if (last < 0 || ids.data[last] != id)
            return FALSE;
        if (changes.count < changes.capacity && changes.count < MOST_CHANGES) {
            Put(R13_ROW_REMOVE, id, 0, 0);
        } else {
            const R13RowChange change = {R13_ROW_REMOVE, id, 0, 0, nullptr};
            if (!Add(change, nullptr, 0))
                return FALSE;
        }
        ids.count = last;
        if (last == 0)
            above = NO_ID;
        return TRUE;
    }

    static void HandAll()
    {
        while (pending)
            pending->owner->Flush();
    }
};

void FlushRowBatches() noexcept
{
    RowBatch::HandAll();
}

} // namespace sdk_detail

GeListView::GeListView() : dialog(nullptr), gadget(0), batch(nullptr), oneByOne(FALSE)
{
}

GeListView::GeListView(const GeListView& other)
    : dialog(other.dialog), gadget(other.gadget), batch(nullptr), oneByOne(FALSE)
{
    other.Flush();
}

GeListView& GeListView::operator=(const GeListView& other)
{
    if (this != &other) {
        Flush();
        other.Flush();
        dialog = other.dialog;
        gadget = other.gadget;
        oneByOne = FALSE;
    }
    return *this;
}

GeListView::~GeListView()
{
    Flush();
}

Bool GeListView::AttachListView(GeDialog* dlg, LONG id)
{
    Flush();
    oneByOne = FALSE;
    dialog = dlg;
    gadget = id;
    auto attach = HostFn(&R13HostTable::list_view_attach);
    if (!Dialog() || !attach)
        return FALSE;
    return attach(Dialog(), gadget) ? TRUE : FALSE;
}

void GeListView::DataChanged()
{
    Flush();
    oneByOne = FALSE;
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

RowBatch* GeListView::Batch() const
{
    return batch;
}

Bool GeListView::StartBatch()
{
    if (batch)
        return TRUE;
    if (oneByOne || !t_C4DOS || !R13_HOST_TABLE_HAS(t_C4DOS, list_view_apply) ||
        !t_C4DOS->list_view_apply || !Dialog())
        return FALSE;
    RowBatch* started = static_cast<RowBatch*>(SdkAlloc(sizeof(RowBatch), __FILE__, __LINE__));
    if (!started)
        return FALSE;
    started->owner = this;
    started->changes.Init();
    started->units.Init();
    started->ids.Init();
    started->above = sdk_detail::NO_ID;
    started->idsArrived = FALSE;
    // The rows as the host holds them now, in one call.
    t_C4DOS->list_view_apply(Dialog(), gadget, nullptr, 0, RowBatch::IdSink(started));
    if (!started->idsArrived) {
        started->Release();
        SdkFree(started);
        return FALSE;
    }
    started->Link();
    batch = started;
    return TRUE;
}

void GeListView::Flush(Bool thenOneByOne) const
{
    if (thenOneByOne)
        oneByOne = TRUE;
    RowBatch* handing = batch;
    if (!handing)
        return;
    // Out of the list first: a call into the host below must not hand this batch again.
    batch = nullptr;
    handing->Unlink();
    if (!handing->Hand())
        oneByOne = TRUE;
    handing->Release();
    SdkFree(handing);
}

Bool SimpleListView::SetLayout(LONG columns, const BaseContainer& layout)
{
    Flush();
    auto set = HostFn(&R13HostTable::list_view_set_layout);
    const R13Container* from = layout.ReadHandle();
    return Dialog() && set && set(Dialog(), Gadget(), columns, from) ? TRUE : FALSE;
}

Bool SimpleListView::SetProperty(LONG id, LONG val)
{
    Flush();
    auto set = HostFn(&R13HostTable::list_view_set_property);
    return Dialog() && set && set(Dialog(), Gadget(), id, val) ? TRUE : FALSE;
}

Bool SimpleListView::SetItem(LONG id, const BaseContainer& data)
{
    LONG column = 0;
    const String* text = data.OnlyText(&column);
    // A new row at the end goes with the batch; a row that may replace one does not.
    if (text && (Batch() || StartBatch()) &&
        Batch()->AddRow(id, column, sdk_detail::UnitsOf(*text), text->GetLength()))
        return TRUE;
    if (Batch())
        Flush(TRUE);
    auto set = HostFn(&R13HostTable::list_view_set_item);
    const R13Container* from = data.ReadHandle();
    return Dialog() && set && set(Dialog(), Gadget(), id, from) ? TRUE : FALSE;
}

LONG SimpleListView::GetItemCount()
{
    if (RowBatch* gathering = Batch())
        return gathering->ids.count;
    auto count = HostFn(&R13HostTable::list_view_item_count);
    return Dialog() && count ? count(Dialog(), Gadget()) : 0;
}

Bool SimpleListView::GetItemLine(LONG line, LONG* id, BaseContainer* data)
{
    RowBatch* gathering = Batch();
    if (gathering && !data) {
        if (line < 0 || line >= gathering->ids.count)
            return FALSE;
        if (id)
            *id = gathering->ids.data[line];
        return TRUE;
    }
    // The row's values are the host's to give.
    Flush();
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
    if (Batch() || StartBatch()) {
        // The last row goes with the batch; any other is removed by the host at once.
        if (Batch()->RemoveLastRow(id))
            return TRUE;
        if (Batch())
            Flush(TRUE);
    }
    auto remove = HostFn(&R13HostTable::list_view_remove_item);
    return Dialog() && remove && remove(Dialog(), Gadget(), id) ? TRUE : FALSE;
}

LONG SimpleListView::GetSelection(BaseSelect* selection)
{
    if (!selection)
        return 0;
    selection->DeselectAll();
    Flush();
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
