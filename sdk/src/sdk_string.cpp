/*
 * Stores UTF-16 text and converts it to and from UTF-8. A String keeps its text in its own `local`
 * array or in a heap block, and `units` points at whichever is in use; `capacity` leaves out the
 * closing 0. Copies go through Assign and concatenation through Append; both get room from
 * Reserve, then set the length and the closing 0. Moves take over a heap block but copy local
 * text. Malformed input becomes replacement characters instead of stopping a conversion.
 */
#include "sdk_string.h"

#include <stdint.h>
#include <string.h>

#include <new>

#include "sdk_internal.h"

namespace sdk_detail {

namespace {

const char16_t REPLACEMENT = 0xFFFD;

// Units above 0xFFFF become a surrogate pair: for 0x1F600 the remainder is 0xF600, whose upper
// bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00. The caller has already ruled out
// surrogates and values above 0x10FFFF.
void AppendCodePoint(uint32_t cp, Units& out)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Each trailing byte carries six bits under the mark 0x80, and the lead byte carries the rest:
// 0x20AC becomes E2 82 AC.
void AppendUtf8(uint32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

void AppendUtf8AsUtf16(const char* bytes, size_t length, Units& out)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        unsigned char lead = s[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t cp = 0;
        // The smallest value that needs this many bytes. A smaller result is overlong: E0 80 80
        // decodes to 0, below 0x800, and is replaced.
        uint32_t lowest = 0;
        // C0 and C1 could only start overlong forms, and leads from F5 up would pass 0x10FFFF, so
        // these fall through to the replacement, as does a stray trailing byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
            lowest = 0x10000;
        } else {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // Ends as the number of bytes used. For E2 82 41 the loop stops at k = 2, so one
        // replacement covers E2 82 and 41 is then read as a letter of its own.
        size_t k = 1;
        for (; k <= extra && i + k < length && (s[i + k] & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        // A truncated, overlong, surrogate or out-of-range sequence gives one
        // replacement for the bytes read so far; the next byte starts afresh.
        if (k <= extra || cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(REPLACEMENT);
            i += k;
            continue;
        }
        AppendCodePoint(cp, out);
        i += k;
    }
}

std::string Utf16AsUtf8(const char16_t* units, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t u = units[i];
        // A high surrogate counts only with a low one right after it, and the pair uses up both
        // units. A surrogate left alone is written as the replacement, since UTF-8 has no form for
        // it.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            uint32_t low = units[++i];
            AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(REPLACEMENT, out);
        } else {
            AppendUtf8(u, out);
        }
    }
    return out;
}

String FromUnits(const uint16_t* units, int32_t length)
{
    if (!units || length <= 0)
        return String();
    return String(reinterpret_cast<const char16_t*>(units), length);
}

} // namespace sdk_detail

// Makes room for `wanted` units and carries over the first `kept`. It leaves `length` and the
// closing 0 to the caller, and never shrinks the room.
void String::Reserve(LONG wanted, LONG kept)
{
    if (wanted <= capacity)
        return;
    // Geometric, so that a String built by appending grows a few times, not per append.
    LONG grown = capacity * 2 > wanted && capacity <= INT32_MAX / 2 - 1 ? capacity * 2 : wanted;
    // Allocated before the old block is freed, so if this throws the String still has its text.
    // The extra unit is for the closing 0.
    char16_t* block = new char16_t[static_cast<size_t>(grown) + 1];
    if (kept > 0)
        memcpy(block, units, static_cast<size_t>(kept) * sizeof(char16_t));
    if (!IsLocal())
        delete[] units;
    units = block;
    capacity = grown;
}

void String::Assign(const char16_t* from, LONG count)
{
    // Keeps nothing, as the whole text is about to be replaced.
    Reserve(count, 0);
    if (count > 0)
        memmove(units, from, static_cast<size_t>(count) * sizeof(char16_t));
    length = count;
    units[length] = 0;
}

void String::Append(const char16_t* from, LONG count)
{
    if (count <= 0)
        return;
    // Compared by subtraction because the sum itself could overflow.
    if (count > INT32_MAX - length)
        throw std::bad_alloc();
    const LONG total = length + count;
    if (total > capacity) {
        // `from` may lie inside this String: append it from the new block.
        const bool inside = from >= units && from < units + length;
        // Taken before Reserve, which may free the block `from` points into. This is what lets a
        // String be appended to itself.
        const ptrdiff_t offset = from - units;
        Reserve(total, length);
        if (inside)
            from = units + offset;
    }
    memmove(units + length, from, static_cast<size_t>(count) * sizeof(char16_t));
    length = total;
    units[length] = 0;
}

String::String(const char* utf8) : String()
{
    if (!utf8)
        return;
    const size_t bytes = std::char_traits<char>::length(utf8);
    if (bytes <= static_cast<size_t>(LOCAL_UNITS)) {
        // Most texts given in the source are short and ASCII: widened in place.
        if (sdk_detail::WidenedAscii(utf8, bytes,
                                     sdk_detail::UnitsToWrite(*this, static_cast<LONG>(bytes))))
            return;
        // The attempt wrote straight into this String, so it is made empty again before the text
        // is decoded from its first byte.
        length = 0;
        local[0] = 0;
    }
    sdk_detail::Units decoded;
    sdk_detail::AppendUtf8AsUtf16(utf8, bytes, decoded);
    if (decoded.size() > static_cast<size_t>(INT32_MAX))
        throw std::bad_alloc();
    Assign(decoded.data(), static_cast<LONG>(decoded.size()));
}

String::String(const char16_t* text) : String()
{
    if (text) {
        const size_t count = std::char_traits<char16_t>::length(text);
        if (count > static_cast<size_t>(INT32_MAX))
            throw std::bad_alloc();
        Assign(text, static_cast<LONG>(count));
    }
}

String::String(const char16_t* text, LONG count) : String()
{
    if (text && count > 0)
        Assign(text, count);
}

// Running String() first gives Assign a valid empty String to work on, and lets the destructor run
// if Assign throws.
String::String(const String& other) : String()
{
    Assign(other.units, other.length);
}

String::String(String&& other) noexcept : String()
{
    TakeFrom(other);
}

String& String::operator=(const String& other)
{
    if (this != &other)
        Assign(other.units, other.length);
    return *this;
}

String& String::MoveFrom(String& other) noexcept
{
    if (this != &other)
        TakeFrom(other);
    return *this;
}

// The callers rule out `other` being this String: with a heap block, it would be freed and then
// taken over. Whatever the case, `other` ends up empty and usable.
void String::TakeFrom(String& other) noexcept
{
    if (other.IsLocal() && IsLocal()) {
        // The whole room, a constant size the compiler copies in a few moves, not a call.
        memcpy(local, other.local, sizeof local);
    } else if (other.IsLocal()) {
        // Fits here as it fitted there: no allocation.
        memcpy(units, other.units, static_cast<size_t>(other.length + 1) * sizeof(char16_t));
    } else {
        if (!IsLocal())
            delete[] units;
        units = other.units;
        capacity = other.capacity;
        // Back to its own array, so that the block has one owner and is deleted once.
        other.units = other.local;
        other.capacity = LOCAL_UNITS;
    }
    length = other.length;
    other.length = 0;
    other.units[0] = 0;
}

String::~String()
{
    if (!IsLocal())
        delete[] units;
}

Bool String::Content() const
{
    return length == 0 ? FALSE : TRUE;
}

// An index outside the text gives 0 rather than reading past it.
char16_t String::operator[](LONG index) const
{
    if (index < 0 || index >= length)
        return 0;
    return units[index];
}

String String::SubStr(LONG start, LONG count) const
{
    String part;
    if (start < 0 || count < 1 || start >= length)
        return part;
    // Cut to what is left: from a text of 6 units, start 4 and count 5 give the last 2.
    part.Assign(units + start, count < length - start ? count : length - start);
    return part;
}

// Gives the position through `pos`, or -1 when there is no match. A negative start counts as 0,
// and an empty `what` matches at `start` if that is not past the end.
Bool String::FindFirst(const String& what, LONG* pos, LONG start) const
{
    if (start < 0)
        start = 0;
    LONG found = -1;
    if (start <= length && what.length <= length - start) {
        // The last place where `what` still fits, so that memcmp stays inside the text.
        for (LONG at = start; at <= length - what.length; ++at) {
            if (memcmp(units + at, what.units,
                       static_cast<size_t>(what.length) * sizeof(char16_t)) == 0) {
                found = at;
                break;
            }
        }
    }
    if (pos)
        *pos = found;
    return found >= 0 ? TRUE : FALSE;
}

String& String::operator+=(const String& tail)
{
    Append(tail.units, tail.length);
    return *this;
}

std::string String::GetCStringCopy() const
{
    return sdk_detail::Utf16AsUtf8(units, static_cast<size_t>(length));
}

Bool operator==(const String& a, const String& b)
{
    return a.length == b.length &&
                   memcmp(a.units, b.units, static_cast<size_t>(a.length) * sizeof(char16_t)) == 0
               ? TRUE
               : FALSE;
}

Bool operator!=(const String& a, const String& b)
{
    return a == b ? FALSE : TRUE;
}

String operator+(const String& a, const String& b)
{
    String joined(a);
    joined += b;
    return joined;
}

String LongToString(LONG value)
{
    // Widened first, so that the lowest value negates without overflow.
    int64_t v = value;
    bool negative = v < 0;
    if (negative)
        v = -v;
    char digits[16];
    int n = 0;
    // Digits come out lowest first and are reversed below: -120 is gathered as 0, 2, 1. Testing at
    // the end lets 0 give one digit.
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    char text[18];
    int k = 0;
    if (negative)
        text[k++] = '-';
    while (n > 0)
        text[k++] = digits[--n];
    text[k] = '\0';
    return String(text);
}
