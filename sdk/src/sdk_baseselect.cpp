#include "sdk_baseselect.h"

BaseSelect* BaseSelect::Alloc()
{
    return SDK_NEW BaseSelect;
}

void BaseSelect::Free(BaseSelect*& select)
{
    delete select;
    select = nullptr;
}

// Yields the first index whose ID is not below `id`, or the count: in 2, 5, 9 a search for 6 gives
// 2, for 10 gives 3.
LONG BaseSelect::LowerBound(LONG id) const
{
    LONG low = 0;
    LONG high = ids.GetCount();
    while (low < high) {
        LONG mid = low + (high - low) / 2;
        if (ids[mid] < id)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

Bool BaseSelect::Select(LONG id)
{
    // A selection is read from the host in ascending row order, which is mostly ascending
    // id order: an id past the last one needs no search.
    const LONG count = ids.GetCount();
    if (count == 0 || ids[count - 1] < id)
        return ids.Push(id) ? TRUE : FALSE;
    LONG at = LowerBound(id);
    if (at < ids.GetCount() && ids[at] == id)
        return TRUE;
    if (!ids.Push(id))
        return FALSE;
    // Shift the new last element down to its place, keeping the IDs ascending.
    for (LONG i = ids.GetCount() - 1; i > at; --i)
        ids[i] = ids[i - 1];
    ids[at] = id;
    return TRUE;
}

Bool BaseSelect::Deselect(LONG id)
{
    LONG at = LowerBound(id);
    if (at >= ids.GetCount() || ids[at] != id)
        return FALSE;
    return ids.Remove(at, 1);
}

void BaseSelect::DeselectAll()
{
    ids.FreeArray();
}

Bool BaseSelect::IsSelected(LONG id) const
{
    LONG at = LowerBound(id);
    return at < ids.GetCount() && ids[at] == id ? TRUE : FALSE;
}

LONG BaseSelect::GetCount() const
{
    return ids.GetCount();
}

LONG BaseSelect::GetId(LONG index) const
{
    if (index < 0 || index >= ids.GetCount())
        return -1;
    return ids[index];
}
