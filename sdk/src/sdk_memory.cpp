#include "sdk_memory.h"

#include "sdk_internal.h"

void* SdkAlloc(size_t size, const char* file, int line) noexcept
{
    auto allocate = sdk_detail::HostFn(&R13HostTable::mem_alloc);
    if (!allocate)
        return nullptr;
    // Every object needs an address of its own, also one of size 0.
    return allocate(size ? size : 1, file, static_cast<int32_t>(line));
}

void SdkFree(void* block) noexcept
{
    auto release = sdk_detail::HostFn(&R13HostTable::mem_free);
    if (block && release)
        release(block);
}
