#include "sdk_string.h"

#include <stdint.h>

#include "sdk_internal.h"

namespace sdk_detail {

namespace {

const char16_t REPLACEMENT = 0xFFFD;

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
        uint32_t lowest = 0;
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

String::String() = default;

String::String(const char* utf8)
{
    if (utf8)
        sdk_detail::AppendUtf8AsUtf16(utf8, std::char_traits<char>::length(utf8), units);
}

String::String(const char16_t* text)
{
    if (text)
        units.assign(text);
}

String::String(const char16_t* text, LONG count)
{
    if (text && count > 0)
        units.assign(text, static_cast<size_t>(count));
}

String::String(const String& other) = default;
String::String(String&& other) noexcept = default;
String& String::operator=(const String& other) = default;
String& String::operator=(String&& other) noexcept = default;
String::~String() = default;

Bool String::Content() const
{
    return units.empty() ? FALSE : TRUE;
}

char16_t String::operator[](LONG index) const
{
    if (index < 0 || static_cast<size_t>(index) >= units.size())
        return 0;
    return units[static_cast<size_t>(index)];
}

String String::SubStr(LONG start, LONG count) const
{
    String part;
    if (start < 0 || count < 1 || static_cast<size_t>(start) >= units.size())
        return part;
    part.units = units.substr(static_cast<size_t>(start), static_cast<size_t>(count));
    return part;
}

Bool String::FindFirst(const String& what, LONG* pos, LONG start) const
{
    if (start < 0)
        start = 0;
    size_t found = sdk_detail::Units::npos;
    if (static_cast<size_t>(start) <= units.size())
        found = units.find(what.units, static_cast<size_t>(start));
    if (pos)
        *pos = found == sdk_detail::Units::npos ? -1 : static_cast<LONG>(found);
    return found == sdk_detail::Units::npos ? FALSE : TRUE;
}

String& String::operator+=(const String& tail)
{
    units += tail.units;
    return *this;
}

std::string String::GetCStringCopy() const
{
    return sdk_detail::Utf16AsUtf8(units.data(), units.size());
}

Bool operator==(const String& a, const String& b)
{
    return a.units == b.units ? TRUE : FALSE;
}

Bool operator!=(const String& a, const String& b)
{
    return a.units != b.units ? TRUE : FALSE;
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
