#include "sdk_container.h"

#include "sdk_internal.h"

using sdk_detail::HostFn;

namespace {

R13Container* NewContainer()
{
    auto create = HostFn(&R13HostTable::container_new);
    return create ? create() : nullptr;
}

void FreeContainer(R13Container* container)
{
    if (!container)
        return;
    if (auto release = HostFn(&R13HostTable::container_free))
        release(container);
}

/* A new container holding the values of `from` (null gives an empty one). */
R13Container* CopyOf(const R13Container* from)
{
    R13Container* copy = NewContainer();
    auto fill = HostFn(&R13HostTable::container_copy);
    if (copy && from && fill)
        fill(copy, from);
    return copy;
}

} // namespace

BaseContainer::BaseContainer() : handle(NewContainer()) {}

BaseContainer::BaseContainer(const R13Container* borrowed) : handle(CopyOf(borrowed)) {}

BaseContainer::BaseContainer(const BaseContainer& other) : handle(CopyOf(other.handle)) {}

BaseContainer::BaseContainer(BaseContainer&& other) noexcept : handle(other.handle)
{
    other.handle = nullptr;
}

BaseContainer& BaseContainer::operator=(const BaseContainer& other)
{
    if (this == &other)
        return *this;
    if (!handle)
        handle = NewContainer();
    auto fill = HostFn(&R13HostTable::container_copy);
    if (handle && fill)
    {
        if (other.handle)
        {
            fill(handle, other.handle);
        }
        else
        {
            // Copying an empty container empties this one.
            R13Container* empty = NewContainer();
            if (empty)
                fill(handle, empty);
            FreeContainer(empty);
        }
    }
    return *this;
}

BaseContainer& BaseContainer::operator=(BaseContainer&& other) noexcept
{
    if (this != &other)
    {
        FreeContainer(handle);
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

BaseContainer::~BaseContainer()
{
    FreeContainer(handle);
}

Bool BaseContainer::SetLong(LONG id, LONG value)
{
    auto set = HostFn(&R13HostTable::container_set_long);
    if (!handle || !set)
        return FALSE;
    return set(handle, id, value) ? TRUE : FALSE;
}

Bool BaseContainer::SetString(LONG id, const String& value)
{
    auto set = HostFn(&R13HostTable::container_set_string);
    if (!handle || !set)
        return FALSE;
    return set(handle, id, sdk_detail::UnitsOf(value), value.GetLength()) ? TRUE : FALSE;
}

LONG BaseContainer::GetLong(LONG id, LONG fallback) const
{
    auto get = HostFn(&R13HostTable::container_get_long);
    if (!handle || !get)
        return fallback;
    return get(handle, id, fallback);
}

String BaseContainer::GetString(LONG id, const String& fallback) const
{
    auto get = HostFn(&R13HostTable::container_get_string);
    if (!handle || !get)
        return fallback;
    sdk_detail::TextResult result;
    if (!get(handle, id, result.Sink()) || !result.assigned)
        return fallback;
    return result.text;
}

R13Container* BaseContainer::GetHandle() const
{
    return handle;
}
