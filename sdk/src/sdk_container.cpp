#include "sdk_container.h"

#include <utility>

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

// A new container is empty, so its contents are known. If none could be made, `known` is FALSE and
// no text is ever kept back.
BaseContainer::BaseContainer()
    : handle(NewContainer()), textId(0), known(handle ? TRUE : FALSE), hasText(FALSE), unsent(FALSE)
{
}

BaseContainer::BaseContainer(const R13Container* borrowed)
    : handle(CopyOf(borrowed)), textId(0), known(FALSE), hasText(FALSE), unsent(FALSE)
{
}

BaseContainer::BaseContainer(const BaseContainer& other)
    : handle(CopyOf(other.ReadHandle())), textId(0), known(FALSE), hasText(FALSE), unsent(FALSE)
{
}

BaseContainer::BaseContainer(BaseContainer&& other) noexcept
    : handle(other.handle), text(std::move(other.text)), textId(other.textId), known(other.known),
      hasText(other.hasText), unsent(other.unsent)
{
    // Ownership has moved: without this both destructors would free the same container.
    other.handle = nullptr;
    other.unsent = FALSE;
    other.Forget();
}

BaseContainer& BaseContainer::operator=(const BaseContainer& other)
{
    // Self-assignment must leave here, since the next step would drop a text not yet sent.
    if (this == &other)
        return *this;
    // Copying replaces every value, the one kept back too.
    unsent = FALSE;
    Forget();
    if (!handle)
        handle = NewContainer();
    auto fill = HostFn(&R13HostTable::container_copy);
    if (handle && fill) {
        if (const R13Container* from = other.ReadHandle()) {
            fill(handle, from);
        } else {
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
    if (this != &other) {
        FreeContainer(handle);
        handle = other.handle;
        text = std::move(other.text);
        textId = other.textId;
        known = other.known;
        hasText = other.hasText;
        unsent = other.unsent;
        other.handle = nullptr;
        other.unsent = FALSE;
        other.Forget();
    }
    return *this;
}

BaseContainer::~BaseContainer()
{
    // A text still kept back is dropped with the object, without a host call.
    FreeContainer(handle);
}

Bool BaseContainer::SetLong(LONG id, LONG value)
{
    auto set = HostFn(&R13HostTable::container_set_long);
    // The kept text must go first: if it has the same ID as this value, sending it later would
    // overwrite the newer one.
    if (!handle || !set || !Send())
        return FALSE;
    Forget();
    return set(handle, id, value) ? TRUE : FALSE;
}

template <class Text>
Bool BaseContainer::KeepText(LONG id, Text&& value)
{
    if (!KeepsText(id))
        return FALSE;
    // The container's one text: kept here until the host needs it.
    try {
        text = std::forward<Text>(value);
        MarkKept(id);
        return TRUE;
    } catch (...) {
        // No memory for the copy here: the value goes to the host at once.
        return FALSE;
    }
}

Bool BaseContainer::SetString(LONG id, const String& value)
{
    auto set = HostFn(&R13HostTable::container_set_string);
    if (!handle || !set)
        return FALSE;
    if (KeepText(id, value))
        return TRUE;
    if (!Send())
        return FALSE;
    Forget();
    return set(handle, id, sdk_detail::UnitsOf(value), value.GetLength()) ? TRUE : FALSE;
}

Bool BaseContainer::SetMovedString(LONG id, String&& value)
{
    auto set = HostFn(&R13HostTable::container_set_string);
    if (!handle || !set)
        return FALSE;
    if (KeepText(id, std::move(value)))
        return TRUE;
    // Not kept: `value` is still whole, and goes to the host as a copied one would.
    return SetString(id, static_cast<const String&>(value));
}

LONG BaseContainer::GetLong(LONG id, LONG fallback) const
{
    auto get = HostFn(&R13HostTable::container_get_long);
    const R13Container* from = ReadHandle();
    if (!from || !get)
        return fallback;
    return get(from, id, fallback);
}

String BaseContainer::GetString(LONG id, const String& fallback) const
{
    auto get = HostFn(&R13HostTable::container_get_string);
    const R13Container* from = ReadHandle();
    if (!from || !get)
        return fallback;
    sdk_detail::TextResult result;
    if (!get(from, id, result.Sink()) || !result.assigned)
        return fallback;
    return result.text;
}

// The caller can change the container through this handle, so nothing is known of its contents
// afterwards.
R13Container* BaseContainer::GetHandle() const
{
    if (!Send())
        return nullptr;
    Forget();
    return handle;
}

// For reading only, so `known` stays: a later text with the same ID can still be kept here.
const R13Container* BaseContainer::ReadHandle() const
{
    return Send() ? handle : nullptr;
}

Bool BaseContainer::Send() const
{
    if (!unsent)
        return TRUE;
    auto set = HostFn(&R13HostTable::container_set_string);
    if (!handle || !set || !set(handle, textId, sdk_detail::UnitsOf(text), text.GetLength()))
        return FALSE; // still kept here: the next hand-over tries again
    unsent = FALSE;
    return TRUE;
}

// Leaves `unsent` alone: the callers have sent or dropped the kept text beforehand.
void BaseContainer::Forget() const
{
    known = FALSE;
    hasText = FALSE;
}
