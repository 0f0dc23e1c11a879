/*
 * sdk_rowbatch.h - RowBatch, a list view's side of the refill: the row changes it gathers
 * for the host, and when they go; not part of the plug-in's API. Public only so that a list
 * view holds it by value and its calls for one row, made for every row of a refill, are
 * inline where the row fits the batch as it stands (sdk_listview.h).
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

class GeDialog;
class String;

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

/* A list view's side of the refill, held by the list view and the one owner of its
 * batches: it decides when a batch starts, which change goes with it, when the batch is
 * handed to the host, and when the changes go to the host one at a time. The list view
 * forwards each call for its rows here; nothing here calls the list view.
 *
 * While it gathers it holds its changes in order, their texts one after another, and the
 * item ids of the list's rows as they stand after the changes. A batch takes new rows at the
 * end and removals of the last row; any other change ends it, and the changes after it go
 * to the host one at a time until the next refill (Restart). */
class RowBatch {
public:
    RowBatch();
    /* Hands over what is gathered. */
    ~RowBatch();
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

    /* Whether changes are being gathered: the list's rows are then the ones below. */
    Bool Gathering() const { return gathering; }
    /* While gathering: the number of rows, and the item id of the row at `line` into *id
     * (FALSE when there is no such row). */
    int32_t Count() const { return ids.count; }
    Bool IdAt(int32_t line, LONG* id) const
    {
        if (line < 0 || line >= ids.count)
            return FALSE;
        if (id)
            *id = ids.data[line];
        return TRUE;
    }

    /* The row `id` set on gadget `gadget` of `dialog`, whose container holds only `text`
     * under `column`; `text` is null for a container that holds anything else. TRUE when
     * the row went with the batch; FALSE when the caller sets it through the host, after
     * what was gathered has been handed over. */
    Bool SetRow(GeDialog* dialog, int32_t gadget, int32_t id, const String* text, int32_t column);
    /* The row `id` removed, as SetRow. */
    Bool RemoveRow(GeDialog* dialog, int32_t gadget, int32_t id);

    /* SetRow where the batch is gathering and the row goes with it and fits the room
     * reserved, written in place; FALSE, and nothing done, for any other row. It cannot
     * fail otherwise. A row written in place costs no call; only starting, growing and
     * handing over go further. */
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

    /* RemoveRow where the batch is gathering, `id` is the last row's and the removal fits
     * the room reserved; FALSE, and nothing done, otherwise. */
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

    /* Hands what is gathered to the host and stops gathering: before a call whose answer
     * is the host's. */
    void HandOver();
    /* HandOver, and the refill ends: the changes after it may go with a batch again
     * (DataChanged, a new binding). */
    void Restart();
    /* Hands every batch not yet handed over to the host (see FlushRowBatches). */
    static void HandAll();
    /* Frees the storage kept from batches handed over (see FreeRowBatchStorage). */
    static void FreeKept();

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

    Bool Start(GeDialog* toDialog, int32_t toGadget);
    void End(Bool thenOneByOne);
    Bool AddRow(int32_t id, int32_t column, const uint16_t* text, int32_t length);
    Bool RemoveLastRow(int32_t id);
    Bool Add(const R13RowChange& change, const uint16_t* text, int32_t length);
    void PointAtTexts();
    Bool Hand();
    void Link();
    void Unlink();
    void Release();
    static void OneByOne(R13Dialog* dialog, int32_t gadget, const R13RowChange& change);
    static void TakeIds(void* context, const int32_t* ids, int32_t count);

    /* Where the batch goes, from its start. */
    GeDialog* dialog;
    int32_t gadget;
    Bool gathering;
    /* The changes go to the host one at a time until the next Restart. */
    Bool oneByOne;
    RowBatch* previous; // in the list of batches not yet handed over
    RowBatch* next;
    HostArray<R13RowChange> changes;
    HostArray<uint16_t> units;
    HostArray<int32_t> ids;
    /* Above every id in `ids` (NO_ID when there are none): a row set with an id from
     * here on is a new row at the end. */
    int64_t above;
    Bool idsArrived;
};

} // namespace sdk_detail

#endif
