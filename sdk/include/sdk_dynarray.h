/*
 * sdk_dynarray.h - GeAutoDynamicArray, a growable ordered array.
 *
 * Element storage comes from the host allocator (mem_alloc), like every SDK object's.
 * Failure handling, so that no lack of memory can crash a plug-in:
 *  - Push answers FALSE and leaves the array unchanged when the storage cannot grow
 *    (also when the element's own copy fails); a Push that moves its element in leaves
 *    the element as it was then.
 *  - operator[] with an index >= GetCount() grows the array to index + 1 elements,
 *    filling the new places with default-constructed elements; writing at index ==
 *    GetCount() therefore appends exactly one element. When that growth fails, and for
 *    a negative index, operator[] returns a spare element that belongs to no position:
 *    writes to it are dropped (it is reset on every hand-out) and the count is unchanged.
 *  - The const operator[] never grows: outside 0 .. GetCount() - 1 it gives the spare,
 *    a default-constructed element.
 * Elements move when the storage grows or when Remove closes a gap, so TYPE must be
 * default-constructible and must move without throwing.
 */
#ifndef SDK_DYNARRAY_H
#define SDK_DYNARRAY_H

#include <stddef.h>

#include <new>
#include <type_traits>
#include <utility>

#include "sdk_memory.h"
#include "sdk_types.h"

template <class TYPE>
class GeAutoDynamicArray {
    static_assert(std::is_nothrow_move_constructible<TYPE>::value &&
                      std::is_nothrow_move_assignable<TYPE>::value,
                  "elements are moved when the array grows or closes a gap");

public:
    GeAutoDynamicArray() : data(nullptr), count(0), capacity(0), spare() {}
    ~GeAutoDynamicArray() { FreeArray(); }
    GeAutoDynamicArray(const GeAutoDynamicArray&) = delete;
    GeAutoDynamicArray& operator=(const GeAutoDynamicArray&) = delete;

    LONG GetCount() const { return count; }

    TYPE& operator[](LONG index)
    {
        if (index >= 0 && index < count)
            return data[index];
        if (index < 0 || !GrowTo(index))
            return Spare();
        return data[index];
    }

    const TYPE& operator[](LONG index) const
    {
        if (index >= 0 && index < count)
            return data[index];
        return Spare();
    }

    /* Appends a copy of `value` (which may be an element of this array). */
    Bool Push(const TYPE& value)
    {
        return Append([&](void* place) { ::new (place) TYPE(value); });
    }

    /* Appends `value`, moved in (it may be an element of this array). When the storage
     * cannot grow, answers FALSE and leaves `value` as it was. */
    Bool Push(TYPE&& value)
    {
        return Append([&](void* place) { ::new (place) TYPE(std::move(value)); });
    }

    /* Removes `number` elements from `index` on (cut to the array's end); the later
     * elements move down and keep their order. FALSE for an index outside the array or
     * a negative number. */
    Bool Remove(LONG index, LONG number = 1)
    {
        if (index < 0 || index >= count || number < 0)
            return FALSE;
        if (number > count - index)
            number = count - index;
        for (LONG i = index; i + number < count; ++i)
            data[i] = std::move(data[i + number]);
        for (LONG i = count - number; i < count; ++i)
            data[i].~TYPE();
        count -= number;
        return TRUE;
    }

    /* Exchanges the elements, and the storage that holds them, with `other`: no element
     * moves, and nothing is allocated, so it cannot fail. */
    void Swap(GeAutoDynamicArray& other) noexcept
    {
        std::swap(data, other.data);
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
    }

    /* Destroys every element and gives the storage back; the count becomes 0. */
    void FreeArray()
    {
        for (LONG i = 0; i < count; ++i)
            data[i].~TYPE();
        SdkFree(data);
        data = nullptr;
        count = 0;
        capacity = 0;
    }

private:
    static constexpr LONG MAX_COUNT = 0x7FFFFFFE;

    static LONG NextCapacity(LONG needed)
    {
        LONG doubled = 0;
        if (needed <= MAX_COUNT / 2)
            doubled = needed * 2;
        else
            doubled = MAX_COUNT;
        return doubled < 4 ? 4 : doubled;
    }

    static TYPE* AllocateBlock(LONG elements)
    {
        if (static_cast<size_t>(elements) > static_cast<size_t>(-1) / sizeof(TYPE))
            return nullptr;
        return static_cast<TYPE*>(
            SdkAlloc(static_cast<size_t>(elements) * sizeof(TYPE), __FILE__, __LINE__));
    }

    /* Makes room for one more element and builds it there with `make(place)`, which may
     * throw (the array is then unchanged). The new element is made before the old ones move
     * to a larger block, so what it is made from may be one of them. */
    template <class Make>
    Bool Append(Make&& make)
    {
        if (count < capacity) {
            try {
                make(static_cast<void*>(data + count));
            } catch (...) {
                return FALSE;
            }
            ++count;
            return TRUE;
        }
        if (count >= MAX_COUNT)
            return FALSE;
        LONG newCapacity = NextCapacity(count + 1);
        TYPE* block = AllocateBlock(newCapacity);
        if (!block)
            return FALSE;
        try {
            make(static_cast<void*>(block + count));
        } catch (...) {
            SdkFree(block);
            return FALSE;
        }
        MoveInto(block, newCapacity);
        ++count;
        return TRUE;
    }

    /* Moves the elements into `block` (of `newCapacity` places) and frees the old one. */
    void MoveInto(TYPE* block, LONG newCapacity)
    {
        for (LONG i = 0; i < count; ++i) {
            ::new (static_cast<void*>(block + i)) TYPE(std::move(data[i]));
            data[i].~TYPE();
        }
        SdkFree(data);
        data = block;
        capacity = newCapacity;
    }

    /* Makes the array hold index + 1 elements, filling with default elements. */
    Bool GrowTo(LONG index)
    {
        if (index >= MAX_COUNT)
            return FALSE;
        LONG needed = index + 1;
        if (needed > capacity) {
            LONG newCapacity = NextCapacity(needed);
            TYPE* block = AllocateBlock(newCapacity);
            if (!block)
                return FALSE;
            MoveInto(block, newCapacity);
        }
        LONG first = count;
        try {
            for (; count < needed; ++count)
                ::new (static_cast<void*>(data + count)) TYPE();
        } catch (...) {
            while (count > first)
                data[--count].~TYPE();
            return FALSE;
        }
        return TRUE;
    }

    TYPE& Spare() const
    {
        spare = TYPE();
        return spare;
    }

    TYPE* data;
    LONG count;
    LONG capacity;
    mutable TYPE spare;
};

#endif
