// Containers: the records of ids and values a module fills for list views.

#include "core/host/TableEntries.h"

#include "core/host/TableArguments.h"
#include "core/host/TableHandles.h"

#include <new>

namespace r13::entry {

R13Container* containerNew()
{
    // A failed allocation of the object comes back to the module as null, without a throw, so the
    // guard in HostTable.cpp prints no fault line for it.
    return new (std::nothrow) R13Container;
}

void containerFree(R13Container* container)
{
    delete container;
}

r13_bool containerCopy(R13Container* to, const R13Container* from)
{
    if (!to || !from)
        return 0;
    // Copying a container onto itself skips the assignment and still answers 1, since the result
    // already holds.
    if (to != from)
        to->data = from->data;
    return 1;
}

r13_bool containerSetLong(R13Container* container, int32_t id, int32_t value)
{
    if (!container)
        return 0;
    // Numbers and strings share this one set of values, so setting an id again replaces what it
    // held, even when that was a string.
    container->data.values[id] = value;
    return 1;
}

r13_bool containerSetString(R13Container* container, int32_t id, const uint16_t* units,
                            int32_t length)
{
    if (!container)
        return 0;
    container->data.values[id] = text(units, length);
    return 1;
}

int32_t containerGetLong(const R13Container* container, int32_t id, int32_t fallback)
{
    // A null container is treated like a missing value. The caller cannot tell a stored number
    // equal to its fallback from one that is not there.
    const int32_t* value = container ? container->data.integer(id) : nullptr;
    return value ? *value : fallback;
}

r13_bool containerGetString(const R13Container* container, int32_t id, R13TextSink out)
{
    const QString* value = container ? container->data.text(id) : nullptr;
    // The sink is left uncalled here, so the answer 0 tells a missing string from a stored empty
    // one.
    if (!value)
        return 0;
    give(out, *value);
    return 1;
}

} // namespace r13::entry
