#include "sdk_filename.h"

#include "sdk_internal.h"

#include <algorithm>
#include <stdint.h>
#include <string.h>

using sdk_detail::HostFn;
using sdk_detail::Length;
using sdk_detail::PathResult;
using sdk_detail::TextResult;
using sdk_detail::UnitsOf;
using sdk_detail::WidenedAscii;

namespace {

/* The separator a join puts between two parts, and the test for one when a path is taken
 * apart. On Windows a path may use either separator, mixed (r13_abi.h). */
#if defined(_WIN32)
const char SEPARATOR = '\\';
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}
const char* const SEPARATORS = "\\/";
#else
const char SEPARATOR = '/';
bool IsSeparator(char c)
{
    return c == '/';
}
const char* const SEPARATORS = "/";
#endif

/* Where the last element of `length` bytes begins: after the last separator, or at 0.
 * Sixteen bytes a step from the end where the processor has the vector instructions every
 * x86-64 has, each step one compare with the separators and the highest match's bit;
 * otherwise, and for the first bytes of the path, a byte loop (glibc's memrchr, which
 * macOS's C library lacks, measured no faster than that loop). A list shows every folder
 * by its last element, a short name at the end of a long path: one or two steps. */
size_t ElementStart(const char* bytes, size_t length)
{
#if defined(__SSE2__) && defined(__GNUC__)
    const __m128i slash = _mm_set1_epi8('/');
#if defined(_WIN32)
    const __m128i backslash = _mm_set1_epi8('\\');
#endif
    while (length >= 16) {
        const __m128i block =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + length - 16));
        __m128i found = _mm_cmpeq_epi8(block, slash);
#if defined(_WIN32)
        found = _mm_or_si128(found, _mm_cmpeq_epi8(block, backslash));
#endif
        const unsigned int mask = static_cast<unsigned int>(_mm_movemask_epi8(found));
        if (mask != 0)
            return length - 16 + static_cast<size_t>(32 - __builtin_clz(mask));
        length -= 16;
    }
#endif
    while (length > 0 && !IsSeparator(bytes[length - 1]))
        --length;
    return length;
}

/* Whether every byte is ASCII, which the host's conversions between paths and text
 * (UTF-8 both ways) leave unchanged, code for code. */
bool IsAscii(const char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

/* The host writes text as UTF-8 bytes; ASCII text gives its own codes, here as there. */
std::string TextToNative(const String& text)
{
    auto convert = HostFn(&R13HostTable::text_to_path);
    const char16_t* units = text.GetUnits();
    const size_t length = static_cast<size_t>(text.GetLength());
    if (convert && std::all_of(units, units + length, [](char16_t unit) { return unit < 0x80; }))
        return std::string(units, units + length);
    if (!convert)
        return text.GetCStringCopy();
    PathResult result;
    convert(UnitsOf(text), text.GetLength(), result.Sink());
    return result.bytes;
}

/* Native bytes as text, for display and search. The host reads a path as UTF-8; an ASCII
 * path, as nearly every path is, reads the same here, without a call through the table: it
 * is widened as its bytes are checked, in one pass, straight into the text it becomes. One
 * text for every way out, so that it is built in the caller's place. */
String PathText(const char* bytes, size_t length)
{
    String text;
    if (length <= 512 &&
        WidenedAscii(bytes, length, sdk_detail::UnitsToWrite(text, static_cast<LONG>(length))))
        return text;
    auto convert = HostFn(&R13HostTable::path_to_text);
    if (!convert || (length > 512 && IsAscii(bytes, length))) {
        sdk_detail::Units units;
        sdk_detail::AppendUtf8AsUtf16(bytes, length, units);
        text = String(units.data(), static_cast<LONG>(units.size()));
        return text;
    }
    TextResult result;
    convert(bytes, static_cast<int32_t>(length), result.Sink());
    text = std::move(result.text);
    return text;
}

/* Position of the separator that ends the directory part, or npos when there is none. */
size_t LastSeparator(const std::string& path)
{
    return path.find_last_of(SEPARATORS);
}

/* The length of the part of `path` that a directory keeps even where separators follow
 * it: the root "/" on Linux; on Windows a drive's root ("C:\\"), so that the directory
 * of "C:\\x" is "C:\\" and not "C:", which names the drive's current folder. */
size_t RootLength(const std::string& path)
{
#if defined(_WIN32)
    if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]))
        return 3;
#endif
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

} // namespace

Filename::Filename() = default;

Filename::Filename(const char* text) : native(TextToNative(String(text)))
{
}

Filename::Filename(const String& text) : native(TextToNative(text))
{
}

Filename::Filename(const Filename& other)
    : native(other.native), suffixCleared(other.suffixCleared),
      suffixAt(other.suffixAt.load(std::memory_order_relaxed))
{
}

Filename& Filename::operator=(const Filename& other)
{
    native = other.native;
    suffixCleared = other.suffixCleared;
    suffixAt.store(other.suffixAt.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

Filename::Filename(const char* bytes, size_t length) : native(bytes, length)
{
}

Filename Filename::FromNative(const char* bytes, LONG length)
{
    if (!bytes || length <= 0)
        return Filename();
    return Filename(bytes, static_cast<size_t>(length));
}

Filename Filename::FromNative(const std::string& bytes)
{
    Filename name;
    name.native = bytes;
    return name;
}

Filename Filename::FromNative(std::string&& bytes)
{
    Filename name;
    name.native = std::move(bytes);
    return name;
}

const std::string& Filename::GetNative() const
{
    return native;
}

Bool Filename::Content() const
{
    return native.empty() ? FALSE : TRUE;
}

Filename Filename::GetFile() const
{
    size_t cut = LastSeparator(native);
    if (cut == std::string::npos)
        return *this;
    return FromNative(native.substr(cut + 1));
}

Filename Filename::GetDirectory() const
{
    size_t cut = LastSeparator(native);
    if (cut == std::string::npos)
        return Filename();
    // Separators repeated before the file part belong to none of the two parts, except
    // the one that makes the root.
    const size_t end = native.find_last_not_of(SEPARATORS, cut);
    const size_t length = end == std::string::npos ? 0 : end + 1;
    return FromNative(native.substr(0, std::max(length, std::min(RootLength(native), cut + 1))));
}

/* Lists show every folder by its last element, one row after another: the element is found
 * from the end of the path, which is long where the element is short. */
String Filename::GetFileString() const
{
    const size_t start = ElementStart(native.data(), native.size());
    const char* bytes = native.data() + start;
    const size_t length = native.size() - start;
    // PathText's first way, here without a call: a name is short and nearly always ASCII.
    String text;
    if (length <= 512 &&
        WidenedAscii(bytes, length, sdk_detail::UnitsToWrite(text, static_cast<LONG>(length))))
        return text;
    text = PathText(bytes, length);
    return text;
}

String Filename::GetString() const
{
    return PathText(native.data(), native.size());
}

namespace {

using sdk_detail::FoldAscii;

/* Whether an ASCII suffix, at `bytes`, equals `suffix` by the host's own rule for ASCII:
 * letters without regard to case, every other character as itself. -1 when the suffix
 * text is not ASCII up to where the two differ, and only the host can answer. An ASCII
 * suffix is as many characters as bytes, and the host's folding maps each character to
 * one: a text of another length never equals it, ASCII or not. The host compares folded
 * characters in order, so an ASCII character that differs decides, whatever follows it. */
int AsciiSuffixMatch(const char* bytes, size_t own, const String& suffix)
{
    const size_t length = static_cast<size_t>(suffix.GetLength());
    if (own != length)
        return 0;
    const char16_t* units = suffix.GetUnits();
    for (size_t i = 0; i < length; ++i) {
        if (units[i] >= 0x80)
            return -1;
        if (FoldAscii(bytes[i]) != FoldAscii(static_cast<char>(units[i])))
            return 0;
    }
    return 1;
}

} // namespace

/* A scan tests every file name against sixteen suffixes, and nearly every name and every
 * suffix is ASCII: those are compared here, by the rule the host applies to ASCII, without
 * a call through the table. Anything else is the host's, whose case folding reaches beyond
 * ASCII (the Kelvin sign folds to "k"). The inline CheckSuffix has answered the tests of
 * another length and those whose first ASCII character differs, once the suffix is known. */
Bool Filename::CheckSuffixFully(const String& suffix) const
{
    auto check = HostFn(&R13HostTable::path_check_suffix);
    if (!check)
        return FALSE;
    const int32_t start = SuffixStart();
    if (start == SUFFIX_NONE)
        return FALSE; // no '.': no suffix, whatever the bytes
    if (start >= 0) {
        const size_t at = static_cast<size_t>(start);
        const int local = AsciiSuffixMatch(native.data() + at, native.size() - at, suffix);
        if (local >= 0)
            return local ? TRUE : FALSE;
    }
    return check(native.data(), Length(native), UnitsOf(suffix), suffix.GetLength()) ? TRUE : FALSE;
}

/* The suffix is found from the end of the path: a scan's names are short. */
int32_t Filename::SuffixStart() const
{
    int32_t known = suffixAt.load(std::memory_order_relaxed);
    if (known != SUFFIX_UNKNOWN)
        return known;
    const char* bytes = native.data();
    size_t start = native.size();
    bool ascii = true;
    for (;; --start) {
        if (start == 0) {
            known = SUFFIX_NONE;
            break;
        }
        const char c = bytes[start - 1];
        if (c == '.') {
            known = ascii && start <= static_cast<size_t>(INT32_MAX) ? static_cast<int32_t>(start)
                                                                     : SUFFIX_FOREIGN;
            break;
        }
        if (IsSeparator(c)) {
            known = SUFFIX_NONE; // the '.' of a folder does not count
            break;
        }
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    suffixAt.store(known, std::memory_order_relaxed);
    return known;
}

/* Where the suffix of the last element starts: the index of its '.', or npos when the last
 * element has none. The host's rule, on the bytes: a '.' in a folder name does not count. */
size_t Filename::SuffixDot() const
{
    for (size_t end = native.size(); end > 0; --end) {
        const char c = native[end - 1];
        if (c == '.')
            return end - 1;
        if (IsSeparator(c))
            break;
    }
    return std::string::npos;
}

/* A commit clears and sets a suffix for every file it renames. Clearing is a rule on bytes
 * alone, and setting an ASCII suffix appends bytes that every conversion the host makes
 * agrees on: both are done here, in place, by the host's rules (docs/host.md, "Suffixes"),
 * without a call through the table. A host without the entry still changes nothing. */
void Filename::ClearSuffixComplete()
{
    if (!HostFn(&R13HostTable::path_clear_suffix))
        return;
    const size_t dot = SuffixDot();
    if (dot != std::string::npos)
        native.resize(dot);
    suffixCleared = TRUE;
    ForgetSuffix();
}

void Filename::SetSuffix(const String& suffix)
{
    auto set = HostFn(&R13HostTable::path_set_suffix);
    if (!set)
        return;
    const char16_t* units = suffix.GetUnits();
    const size_t length = static_cast<size_t>(suffix.GetLength());
    if (std::all_of(units, units + length, [](char16_t unit) { return unit < 0x80; })) {
        // After a clear, the cleared path gets the '.' and the suffix; otherwise the new
        // suffix replaces the old one, or follows a '.' where there was none. The room is
        // made first, so that a path that cannot grow stays as it was.
        const size_t keep = suffixCleared ? native.size() : std::min(SuffixDot(), native.size());
        native.reserve(keep + 1 + length);
        native.resize(keep);
        native.push_back('.');
        for (size_t i = 0; i < length; ++i)
            native.push_back(static_cast<char>(units[i]));
        suffixCleared = FALSE;
        ForgetSuffix();
        return;
    }
    // After a clear, the path has no suffix of its own any more: what looks like one
    // (the "b" of a.b) is part of the base name, so the new suffix goes after a '.'. The
    // host replaces the empty suffix behind a trailing '.' with the new one.
    const std::string base = suffixCleared ? native + "." : native;
    PathResult result;
    set(base.data(), Length(base), UnitsOf(suffix), suffix.GetLength(), result.Sink());
    if (result.assigned) {
        native = std::move(result.bytes);
        suffixCleared = FALSE;
        ForgetSuffix();
    }
}

void Filename::SetDirectory(const Filename& dir)
{
    Filename file = GetFile();
    if (file.Content()) {
        *this = dir + file;
        return;
    }
    native = dir.native;
    suffixCleared = FALSE;
    ForgetSuffix();
    if (!native.empty() && !IsSeparator(native.back()))
        native.push_back(SEPARATOR);
}

void Filename::SetFile(const Filename& file)
{
    *this = GetDirectory() + file;
}

Bool operator==(const Filename& a, const Filename& b)
{
    return a.native == b.native ? TRUE : FALSE;
}

Bool operator!=(const Filename& a, const Filename& b)
{
    return a.native != b.native ? TRUE : FALSE;
}

Filename operator+(const Filename& dir, const Filename& name)
{
    if (dir.native.empty())
        return name;
    size_t nameStart = name.native.find_first_not_of(SEPARATORS);
    if (nameStart == std::string::npos)
        return dir; // nothing to join
    size_t dirEnd = dir.native.find_last_not_of(SEPARATORS);
    const size_t dirLength = dirEnd == std::string::npos ? 0 : dirEnd + 1;
    const size_t nameLength = name.native.size() - nameStart;
    // The whole path made in one step, its separator in place, and both parts copied in:
    // a scan joins a path for every folder it enters, and each step of a string built up
    // piece by piece is a call that checks its room again.
    Filename joined;
    joined.native.assign(dirLength + 1 + nameLength, SEPARATOR);
    char* into = joined.native.data();
    memcpy(into, dir.native.data(), dirLength);
    memcpy(into + dirLength + 1, name.native.data() + nameStart, nameLength);
    return joined;
}
