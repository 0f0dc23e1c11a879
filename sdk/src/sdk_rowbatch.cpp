#include "sdk_rowbatch.h"

#include "sdk_dialog.h"
#include "sdk_internal.h"
#include "sdk_string.h"

namespace sdk_detail {

namespace {

/* The batches not yet handed to the host. A plug-in need not say DataChanged: every row it
 * set must be in the host's rows before the host has control again, so each place where the
 * SDK gives control back (c4d_main, and every override it runs for the host) hands them all
 * over. Those places know no list view, so the batches are listed here, each from its start
 * to its hand-over. */
RowBatch* pending = nullptr;

/* The storage of batches handed over, kept for the next ones: a refill of a large list
 * otherwise grows each batch's arrays from nothing, copying them at every doubling, in
 * blocks fresh from the system (their pages faulted in anew) at every refill. Two, one for
 * each of the two lists a dialog refills together; freed when the module ends. */
struct Storage {
    HostArray<R13RowChange> changes;
    HostArray<uint16_t> units;
    HostArray<int32_t> ids;
};
const int MOST_KEPT = 2;
Storage kept[MOST_KEPT];
int keptCount = 0;

} // namespace

RowBatch::RowBatch()
    : dialog(nullptr), gadget(0), gathering(FALSE), oneByOne(FALSE), previous(nullptr),
      next(nullptr), above(NO_ID), idsArrived(FALSE)
{
    changes.Init();
    units.Init();
    ids.Init();
}

RowBatch::~RowBatch()
{
    HandOver();
}

Bool RowBatch::SetRow(GeDialog* toDialog, int32_t toGadget, int32_t id, const String* text,
                      int32_t column)
{
    if (text && Start(toDialog, toGadget) && AddRow(id, column, UnitsOf(*text), text->GetLength()))
        return TRUE;
    if (gathering)
        End(TRUE);
    return FALSE;
}

Bool RowBatch::RemoveRow(GeDialog* toDialog, int32_t toGadget, int32_t id)
{
    if (!Start(toDialog, toGadget))
        return FALSE;
    if (RemoveLastRow(id))
        return TRUE;
    End(TRUE);
    return FALSE;
}

void RowBatch::HandOver()
{
    End(FALSE);
}

void RowBatch::Restart()
{
    End(FALSE);
    oneByOne = FALSE;
}

void RowBatch::HandAll()
{
    while (pending)
        pending->End(FALSE);
}

/* Gathering from here on, or FALSE: one by one until the next refill, or the host cannot
 * take changes in one call or did not give its rows, or there is no memory. */
Bool RowBatch::Start(GeDialog* toDialog, int32_t toGadget)
{
    if (gathering)
        return TRUE;
    if (oneByOne)
        return FALSE;
    R13Dialog* handle = toDialog ? toDialog->GetHandle() : nullptr;
    if (!t_C4DOS || !R13_HOST_TABLE_HAS(t_C4DOS, list_view_apply) || !t_C4DOS->list_view_apply ||
        !handle)
        return FALSE;
    dialog = toDialog;
    gadget = toGadget;
    if (keptCount > 0) {
        const Storage& storage = kept[--keptCount];
        changes = storage.changes;
        units = storage.units;
        ids = storage.ids;
    }
    above = NO_ID;
    idsArrived = FALSE;
    // The rows as the host holds them now, in one call. One by one while the host is
    // called: a call for this list's rows from inside it goes to the host at once, not into
    // the arrays being filled.
    const R13IdSink sink = {this, TakeIds};
    oneByOne = TRUE;
    t_C4DOS->list_view_apply(handle, gadget, nullptr, 0, sink);
    oneByOne = FALSE;
    if (!idsArrived) {
        Release();
        return FALSE;
    }
    gathering = TRUE;
    Link();
    return TRUE;
}

/* Hands the changes to the host and stops gathering; with `thenOneByOne`, or when the host
 * took fewer than all (the rest went over one call at a time, and the ids here may not
 * have been the host's), the changes after it go one at a time until the next refill. */
void RowBatch::End(Bool thenOneByOne)
{
    if (thenOneByOne)
        oneByOne = TRUE;
    if (!gathering)
        return;
    // Not gathering, and out of the list, before the host is called: nothing hands these
    // changes again, and a call for this list's rows from inside the host's goes to the
    // host at once, not into the arrays being handed over.
    gathering = FALSE;
    const Bool before = oneByOne;
    oneByOne = TRUE;
    Unlink();
    const Bool all = Hand();
    Release();
    oneByOne = before || !all ? TRUE : FALSE;
}

void RowBatch::TakeIds(void* context, const int32_t* ids, int32_t count)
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

void RowBatch::Link()
{
    previous = nullptr;
    next = pending;
    if (pending)
        pending->previous = this;
    pending = this;
}

void RowBatch::Unlink()
{
    if (previous)
        previous->next = next;
    else
        pending = next;
    if (next)
        next->previous = previous;
}

void RowBatch::Release()
{
    if (keptCount < MOST_KEPT && ModuleStarted()) {
        Storage& storage = kept[keptCount++];
        storage.changes = changes;
        storage.units = units;
        storage.ids = ids;
        storage.changes.count = 0;
        storage.units.count = 0;
        storage.ids.count = 0;
        changes.Init();
        units.Init();
        ids.Init();
        return;
    }
    changes.Release();
    units.Release();
    ids.Release();
}

void RowBatch::FreeKept()
{
    while (keptCount > 0) {
        Storage& storage = kept[--keptCount];
        storage.changes.Release();
        storage.units.Release();
        storage.ids.Release();
    }
}

Bool RowBatch::Hand()
{
    if (changes.count == 0)
        return TRUE;
    if (!t_C4DOS)
        return FALSE; // no host left to take them
    R13Dialog* handle = dialog ? dialog->GetHandle() : nullptr;
    const int32_t applied = t_C4DOS->list_view_apply(handle, gadget, changes.data, changes.count,
                                                     R13IdSink{nullptr, nullptr});
    const int32_t done = applied < 0 ? 0 : applied;
    const Bool all = done >= changes.count ? TRUE : FALSE;
    for (int32_t i = done; i < changes.count; ++i)
        OneByOne(handle, gadget, changes.data[i]);
    changes.count = 0;
    units.count = 0;
    return all;
}

/* A change as the entry for one row makes it. */
void RowBatch::OneByOne(R13Dialog* dialog, int32_t gadget, const R13RowChange& change)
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

/* A new row at the end, or FALSE when it does not go with the batch: an id below `above`
 * may name a row the host holds, which the host's entry replaces. */
Bool RowBatch::AddRow(int32_t id, int32_t column, const uint16_t* text, int32_t length)
{
    if (ids.count != 0 && id < above)
        return FALSE;
    if (AddRowInPlace(id, column, text, length))
        return TRUE;
    const R13RowChange change = {R13_ROW_SET, id, column, length, nullptr};
    if (!ids.Reserve(ids.count + 1) || !Add(change, text, length))
        return FALSE;
    ids.data[ids.count++] = id;
    above = static_cast<int64_t>(id) + 1;
    return TRUE;
}

/* Removes the last row, or FALSE when `id` is not the last row's. */
Bool RowBatch::RemoveLastRow(int32_t id)
{
    if (RemoveLastRowInPlace(id))
        return TRUE;
    const int32_t last = ids.count - 1;
    if (last < 0 || ids.data[last] != id)
        return FALSE;
    const R13RowChange change = {R13_ROW_REMOVE, id, 0, 0, nullptr};
    if (!Add(change, nullptr, 0))
        return FALSE;
    ids.count = last;
    if (last == 0)
        above = NO_ID;
    return TRUE;
}

/* Adds a change, handing the ones before to the host first when the batch is full.
 * FALSE when it could not be added: there is no memory, or the host took fewer than all of
 * the ones before (the rest went over one call at a time); the caller ends the batch. */
Bool RowBatch::Add(const R13RowChange& change, const uint16_t* text, int32_t length)
{
    if (length < 0 || length > MOST_UNITS)
        return FALSE;
    if (changes.count == MOST_CHANGES || units.count > MOST_UNITS - length) {
        if (!Hand())
            return FALSE;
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

/* Points every row set at its text again, after the texts moved to a larger block: they
 * lie one after another in the order of the rows set. */
void RowBatch::PointAtTexts()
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

void FlushRowBatches() noexcept
{
    RowBatch::HandAll();
}

void FreeRowBatchStorage() noexcept
{
    RowBatch::FreeKept();
}

} // namespace sdk_detail
