/*
 * sdk_container.h - BaseContainer, an id -> value container held by the host.
 *
 * Value semantics: a copy is a new host container with the same values
 * (container_copy). When the host cannot create the container, the object holds no
 * handle: every Set answers FALSE and every Get gives its fallback.
 */
#ifndef SDK_CONTAINER_H
#define SDK_CONTAINER_H

#include "sdk_string.h"
#include "sdk_types.h"

class BaseContainer
{
public:
    BaseContainer();
    /* A copy of a container the host lends (null gives an empty container). */
    explicit BaseContainer(const R13Container* borrowed);
    BaseContainer(const BaseContainer& other);
    BaseContainer(BaseContainer&& other) noexcept;
    BaseContainer& operator=(const BaseContainer& other);
    BaseContainer& operator=(BaseContainer&& other) noexcept;
    ~BaseContainer();

    Bool SetLong(LONG id, LONG value);
    Bool SetString(LONG id, const String& value);
    /* The integer with this id, or `fallback` when there is none. */
    LONG GetLong(LONG id, LONG fallback = 0) const;
    /* The text with this id, or `fallback` when there is none. */
    String GetString(LONG id, const String& fallback = String()) const;

    /* The host handle (null when the host could not create the container). */
    R13Container* GetHandle() const;

private:
    R13Container* handle;
};

#endif
