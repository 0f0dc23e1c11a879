/*
 * sdk_string.h - String, the host's text of UTF-16 code units.
 *
 * Lengths, indices, SubStr and FindFirst count code units (a character outside the
 * Basic Multilingual Plane takes two). Comparison and search are exact: no letter case
 * is folded and no normalisation is applied.
 *
 * A text of up to LOCAL_UNITS units is kept inside the String itself: a name, as most
 * texts are, costs no heap block. Without memory for a longer text the String throws
 * std::bad_alloc and stays as it was.
 */
#ifndef SDK_STRING_H
#define SDK_STRING_H

#include <memory>
#include <string.h>
#include <string>

#include "sdk_types.h"

class String;

namespace sdk_detail {

/* std::allocator under a type of the SDK's own. The standard library declares its
 * templates with default visibility, so a container of plain types would export its
 * instantiations from every module; a template argument of hidden visibility keeps
 * them inside the module, which must export c4d_main alone. */
template <class T>
struct LocalAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = LocalAllocator<U>;
    };
    LocalAllocator() = default;
    template <class U>
    LocalAllocator(const LocalAllocator<U>&) noexcept
    {
    }
};

typedef std::basic_string<char16_t, std::char_traits<char16_t>, LocalAllocator<char16_t>> Units;

/* Room for `length` units in `text`, which then holds that many units of no set value
 * (the caller writes them all), followed by a zero unit. */
inline char16_t* UnitsToWrite(String& text, LONG length);

} // namespace sdk_detail

class String {
public:
    /* Inline, as is the move of a text kept inside the String below: a list makes one
     * text per row and moves it into the row's container. */
    String() : units(local), length(0), capacity(LOCAL_UNITS) { local[0] = 0; }
    /* From UTF-8 text; null gives an empty string, invalid bytes become U+FFFD. */
    String(const char* utf8);
    /* From a zero-terminated run of UTF-16 code units; null gives an empty string. */
    String(const char16_t* units);
    /* From `count` UTF-16 code units (zeros included). */
    String(const char16_t* units, LONG count);
    String(const String& other);
    String(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept
    {
        if (IsLocal() && other.IsLocal()) {
            // The whole room, a constant size the compiler copies in a few moves.
            if (this != &other) {
                memcpy(local, other.local, sizeof local);
                length = other.length;
                other.length = 0;
                other.local[0] = 0;
            }
            return *this;
        }
        return MoveFrom(other);
    }
    ~String();

    /* The number of code units. */
    LONG GetLength() const { return length; }
    /* TRUE when the string is not empty. */
    Bool Content() const;
    /* The code unit at `index`; 0 for an index outside 0 .. GetLength() - 1. */
    char16_t operator[](LONG index) const;
    /* `count` code units from `start`, cut to the string's end; empty for a start
     * outside the string or a count below 1. */
    String SubStr(LONG start, LONG count) const;
    /* Searches `what` from code unit `start` on (a negative start counts as 0). TRUE
     * and *pos (when pos is not null) the index of the first match, else FALSE and
     * *pos = -1. An empty `what` matches at `start` when start <= GetLength(). */
    Bool FindFirst(const String& what, LONG* pos, LONG start = 0) const;

    String& operator+=(const String& tail);

    /* The text as UTF-8; an unpaired surrogate becomes U+FFFD. */
    std::string GetCStringCopy() const;
    /* The code units, followed by a zero unit; valid until the string changes. */
    const char16_t* GetUnits() const { return units; }

    friend Bool operator==(const String& a, const String& b);
    friend Bool operator!=(const String& a, const String& b);
    friend String operator+(const String& a, const String& b);

private:
    friend char16_t* sdk_detail::UnitsToWrite(String& text, LONG length);

    static const LONG LOCAL_UNITS = 27;

    bool IsLocal() const { return units == local; }
    /* Room for `wanted` units and the zero after them, keeping the first `kept`. */
    void Reserve(LONG wanted, LONG kept);
    void Assign(const char16_t* from, LONG count);
    void Append(const char16_t* from, LONG count);
    /* Takes the text of `other`, which is left empty: its heap block, or a copy of a text
     * it holds inside itself. */
    void TakeFrom(String& other) noexcept;
    /* The move assignment of a text not kept inside both Strings. */
    String& MoveFrom(String& other) noexcept;

    char16_t* units; // `local`, or a heap block of capacity + 1 units
    LONG length;
    LONG capacity;
    char16_t local[LOCAL_UNITS + 1];
};

namespace sdk_detail {
/* Inline: a list builds one text per row through it, most of them short enough to stay
 * inside the String. */
inline char16_t* UnitsToWrite(String& text, LONG length)
{
    if (length < 0)
        length = 0;
    if (length > text.capacity)
        text.Reserve(length, 0);
    text.length = length;
    text.units[length] = 0;
    return text.units;
}
} // namespace sdk_detail

Bool operator==(const String& a, const String& b);
Bool operator!=(const String& a, const String& b);
String operator+(const String& a, const String& b);

/* The value in decimal, with a leading '-' when negative. */
String LongToString(LONG value);

#endif
