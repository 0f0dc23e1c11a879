/*
 * sdk_memory.h - memory of SDK objects and AutoAlloc.
 *
 * SDK objects live in memory that the host hands out (mem_alloc), so that the host can
 * account for every module and a test host can make an allocation fail. Classes derived
 * from HostAllocated can only be created on the heap with SDK_NEW, which yields null
 * instead of throwing when the host has no memory left; `delete` gives the memory back
 * to the host.
 */
#ifndef SDK_MEMORY_H
#define SDK_MEMORY_H

#include <stddef.h>

#include <new>

#include "sdk_types.h"

/* Memory from the host's allocator; file and line name the caller. Null when there is
 * no host table or no memory left. */
void* SdkAlloc(size_t size, const char* file, int line) noexcept;
/* Gives memory from SdkAlloc back to the host; null is allowed. */
void SdkFree(void* block) noexcept;

/* Creates a HostAllocated object: `T* p = SDK_NEW T(args);` is null on failure. */
#define SDK_NEW new (std::nothrow, __FILE__, __LINE__)

/* Base of every class whose objects come from the host allocator. It declares only the
 * non-throwing form of operator new, so a plain `new T` does not compile: the only way
 * to the heap is SDK_NEW. */
class HostAllocated {
public:
    static void* operator new(size_t size, const std::nothrow_t&, const char* file,
                              int line) noexcept
    {
        return SdkAlloc(size, file, line);
    }
    /* Called by the new-expression when the constructor throws. */
    static void operator delete(void* block, const std::nothrow_t&, const char*, int) noexcept
    {
        SdkFree(block);
    }
    static void operator delete(void* block) noexcept { SdkFree(block); }

protected:
    HostAllocated() = default;
    ~HostAllocated() = default;
};

/* Owns one object for the length of a scope: T::Alloc() at construction, T::Free(ptr)
 * at the end. Tests as null when the allocation failed. */
template <class T>
class AutoAlloc {
public:
    AutoAlloc() : ptr(T::Alloc()) {}
    ~AutoAlloc() { T::Free(ptr); }
    AutoAlloc(const AutoAlloc&) = delete;
    AutoAlloc& operator=(const AutoAlloc&) = delete;

    operator T*() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    T* Get() const { return ptr; }
    /* Hands the object over to the caller, who frees it with T::Free. */
    T* Release()
    {
        T* p = ptr;
        ptr = nullptr;
        return p;
    }

private:
    T* ptr;
};

#endif
