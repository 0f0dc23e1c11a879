/*
 * sdk_rowbatch.h - RowBatch, the row changes a list view gathers for the host; not part of
 * the plug-in's API. Public only so that a list view's calls for one row, made for every row
 * of a refill, are inline where the row fits the batch as it stands (sdk_listview.h).
 *
 * Where the host has list_view_apply, a list view does not call the host for each row it
 * sets or removes: it gathers the changes here and hands them over in a few calls. How a
 * refill goes from the plug-in to the host's rows, and which rows go with a batch, is in
 * docs/refill.md.
 */
#ifndef SDK_ROWBATCH_H
#define SDK_ROWBATCH_H

#include <stdint.h>
#include <string.h>

#include "r13_abi.h"
#include "sdk_memory.h"
#include "sdk_types.h"

class GeListView;

namespace sdk_detail {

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

/* What a list view gathers between two hand-overs: its changes in order, their texts one
 * after another, and the item ids of its rows as they stand after the changes. A batch
 * takes new rows at the end and removals of the last row; any other change ends it. */
struct RowBatch {
    GeListView* owner;
    RowBatch* previous; // in the list of batches not yet handed over
    RowBatch* next;
    HostArray<R13RowChange> changes;
    HostArray<uint16_t> units;
    HostArray<int32_t> ids;
    /* Above every id in `ids` (NO_ID when there are none): a row set with an id from
     * here on is a new row at the end. */
    int64_t above;
    Bool idsArrived;

    /* A batch for `owner`, holding the host's rows as they are now; null when the host
     * cannot take changes in one call or did not give its rows, or there is no memory. */
    static RowBatch* Start(GeListView* owner);
    /* Hands the changes to the host and frees the batch. FALSE when the host took fewer
     * than all: the rest went over one call at a time, and the ids here may no longer
     * have been the host's. */
    static Bool End(RowBatch* batch);
    /* Hands every batch not yet handed over to the host (see FlushRowBatches). */
    static void HandAll();
    /* Frees the storage kept from batches handed over (see FreeRowBatchStorage). */
    static void FreeKept();

    /* A new row at the end, or FALSE when it does not go with the batch: an id below
     * `above` may name a row the host holds, which the host's entry replaces. A row
     * written in place costs no call; only growing and handing over go further. */
    Bool AddRow(int32_t id, int32_t column, const uint16_t* text, int32_t length)
    {
        if (ids.count != 0 && id < above)
            return FALSE;
        if (AddRowInPlace(id, column, text, length))
            return TRUE;
        return AddRowGrowing(id, column, text, length);
    }

    /* AddRow where the row goes with the batch and fits the room reserved, written in place;
     * FALSE, and nothing done, for any other row. It cannot fail otherwise. */
    Bool AddRowInPlace(int32_t id, int32_t column, const uint16_t* text, int32_t length)
    {
        if ((ids.count != 0 && id < above) || ids.count >= ids.capacity || !FitsInPlace(length))
            return FALSE;
        Put(R13_ROW_SET, id, column, length);
        if (length > 0)
            memcpy(units.data + units.count, text, static_cast<size_t>(length) * sizeof(uint16_t));
        units.count += length;
        ids.data[ids.count++] = id;
        above = static_cast<int64_t>(id) + 1;
        return TRUE;
    }

    /* Removes the last row, or FALSE when `id` is not the last row's. */
    Bool RemoveLastRow(int32_t id)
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

    /* RemoveLastRow where the removal fits the room reserved; FALSE, and nothing done,
     * otherwise. */
    Bool RemoveLastRowInPlace(int32_t id)
    {
        const int32_t last = ids.count - 1;
        if (last < 0 || ids.data[last] != id || !FitsInPlace(0))
            return FALSE;
        Put(R13_ROW_REMOVE, id, 0, 0);
        ids.count = last;
        if (last == 0)
            above = NO_ID;
        return TRUE;
    }

private:
    /* Whether one more change with a text of `length` units fits the room reserved and
     * what one hand-over carries, so that it is written in place. */
    Bool FitsInPlace(int32_t length) const
    {
        return changes.count < changes.capacity && changes.count < MOST_CHANGES && length >= 0 &&
               length <= units.capacity - units.count && units.count <= MOST_UNITS - length;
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

    Bool AddRowGrowing(int32_t id, int32_t column, const uint16_t* text, int32_t length);
    Bool Add(const R13RowChange& change, const uint16_t* text, int32_t length);
    void PointAtTexts();
    Bool Hand();
    void Link();
    void Unlink();
    void Release();
    static void OneByOne(R13Dialog* dialog, int32_t gadget, const R13RowChange& change);
    static void TakeIds(void* context, const int32_t* ids, int32_t count);
};

} // namespace sdk_detail

#endif
