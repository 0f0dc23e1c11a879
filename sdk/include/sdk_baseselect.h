/*
 * sdk_baseselect.h - BaseSelect, a set of item IDs (for list-view selections).
 *
 * Kept by the SDK itself (no host object), in memory from the host allocator.
 */
#ifndef SDK_BASESELECT_H
#define SDK_BASESELECT_H

#include "sdk_dynarray.h"
#include "sdk_memory.h"
#include "sdk_types.h"

class BaseSelect : public HostAllocated {
public:
    /* A new empty set, or null when there is no memory. */
    static BaseSelect* Alloc();
    /* Frees the set and sets the pointer to null; null is allowed. */
    static void Free(BaseSelect*& select);

    /* Adds `id`; FALSE when there was no memory for it. TRUE when it was already in. */
    Bool Select(LONG id);
    /* Removes `id`; FALSE when it was not in the set. */
    Bool Deselect(LONG id);
    void DeselectAll();
    Bool IsSelected(LONG id) const;
    /* The number of IDs in the set. */
    LONG GetCount() const;
    /* The IDs in ascending order: the one at position `index` (0 .. GetCount() - 1),
     * or -1 outside. */
    LONG GetId(LONG index) const;

private:
    BaseSelect() = default;
    /* Position of the first ID not below `id`. */
    LONG LowerBound(LONG id) const;

    GeAutoDynamicArray<LONG> ids; // ascending, no duplicates
};

#endif
