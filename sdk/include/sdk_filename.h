/*
 * sdk_filename.h - Filename, a path in the platform's native form.
 *
 * A Filename keeps the path's bytes exactly as the file system gave them (on Linux a
 * name is any bytes and need not be UTF-8), so a name survives a listing, a join and a
 * rename unchanged. Text crosses into and out of a Filename only through the host
 * (text_to_path, path_to_text): conversion for display is the host's affair.
 *
 * Path structure is handled here, on the bytes. The separator is '/'; on Windows a
 * backslash and '/' both separate, and a join puts a backslash:
 *  - a + b joins with exactly one separator between; an empty side gives the other side;
 *  - the file part is what follows the last separator (a path ending in one has an empty
 *    file part), the directory part is what precedes it (without the separator, except
 *    for a root: "/", and on Windows a drive's "C:\").
 */
#ifndef SDK_FILENAME_H
#define SDK_FILENAME_H

#include <atomic>
#include <cstdint>
#include <string>

#include "sdk_string.h"
#include "sdk_types.h"

namespace sdk_detail {
/* A byte with an ASCII capital letter folded to its small letter, by the host's rule for
 * ASCII; every other byte as it is. */
inline char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace sdk_detail

class Filename {
public:
    Filename();
    /* From text (UTF-8), converted by the host's text_to_path. */
    Filename(const char* text);
    /* From text, converted by the host's text_to_path. Without a host table the text's
     * UTF-8 form is taken; a host that cannot convert the text gives an empty path. */
    Filename(const String& text);
    Filename(const Filename& other);
    /* A move takes the path's bytes over without copying them, here in the header so that
     * an array moving its elements pays no call for each: the staging moves move every
     * folder of a list. The moved-from path is emptied (or left as it is): either way its
     * remembered suffix is forgotten, so it never points past the bytes it has. */
    Filename(Filename&& other) noexcept
        : native(std::move(other.native)), suffixCleared(other.suffixCleared),
          suffixAt(other.suffixAt.load(std::memory_order_relaxed))
    {
        other.ForgetSuffix();
    }
    Filename& operator=(const Filename& other);
    Filename& operator=(Filename&& other) noexcept
    {
        if (this == &other)
            return *this;
        native = std::move(other.native);
        suffixCleared = other.suffixCleared;
        suffixAt.store(other.suffixAt.load(std::memory_order_relaxed), std::memory_order_relaxed);
        other.ForgetSuffix();
        return *this;
    }
    ~Filename() = default;

    /* From native bytes, taken as they are. */
    static Filename FromNative(const char* bytes, LONG length);
    static Filename FromNative(const std::string& bytes);
    static Filename FromNative(std::string&& bytes);

    /* The native bytes of the path. */
    const std::string& GetNative() const;
    /* TRUE when the path is not empty. */
    Bool Content() const;

    /* The last element of the path, as a Filename. */
    Filename GetFile() const;
    /* Everything before the last element. */
    Filename GetDirectory() const;
    /* The last element as text (host's path_to_text). */
    String GetFileString() const;
    /* The whole path as text (host's path_to_text); the UTF-8 reading of the bytes
     * when there is no host table. */
    String GetString() const;

    /* TRUE when the suffix (after the last '.') equals `suffix`; the host decides on
     * letter case (path_check_suffix). Where both are ASCII the SDK answers by the host's
     * rule for ASCII (letters without regard to case) without asking it. FALSE without a
     * host table or its entry. */
    Bool CheckSuffix(const String& suffix) const
    {
        // A scan makes sixteen tests of every file name, and nearly all of them are
        // answered here, inline, from what the path remembers of its ASCII suffix: a suffix
        // of another length never matches, and an ASCII first character that differs
        // without regard to case decides as the host's rule would (FALSE with or without a
        // host). The rest is CheckSuffixFully's.
        const int32_t known = suffixAt.load(std::memory_order_relaxed);
        if (known >= 0) {
            const size_t at = static_cast<size_t>(known);
            if (native.size() - at != static_cast<size_t>(suffix.GetLength()))
                return FALSE;
            const char16_t first = suffix.GetUnits()[0]; // the terminating zero when empty
            if (first < 0x80 && sdk_detail::FoldAscii(native[at]) !=
                                    sdk_detail::FoldAscii(static_cast<char>(first)))
                return FALSE;
        }
        return CheckSuffixFully(suffix);
    }
    /* Removes the last suffix and its '.' (the rule of the host's path_clear_suffix,
     * applied here to the bytes), and remembers that it did: a SetSuffix right after it
     * puts the new suffix where the old one was, so a name with several dots keeps its
     * inner part (a.b.pyp -> a.b.pyp_DEACT -> a.b.pyp). Nothing without the host's entry. */
    void ClearSuffixComplete();
    /* Sets `suffix` in place of the last suffix (host's path_set_suffix); right after
     * ClearSuffixComplete, appends it after a '.' instead. An ASCII suffix is set here, by
     * the host's rule, without asking it. Nothing without the host's entry. */
    void SetSuffix(const String& suffix);
    /* Keeps the file part and puts it below `dir`. With an empty file part the path
     * becomes `dir` followed by a separator, so that a later SetFile lands inside `dir`. */
    void SetDirectory(const Filename& dir);
    /* Keeps the directory part and puts `file` below it. */
    void SetFile(const Filename& file);

    friend Bool operator==(const Filename& a, const Filename& b);
    friend Bool operator!=(const Filename& a, const Filename& b);
    friend Filename operator+(const Filename& dir, const Filename& name);

private:
    /* From native bytes, in one step. */
    Filename(const char* bytes, size_t length);

    /* CheckSuffix for every test its inline part does not answer. */
    Bool CheckSuffixFully(const String& suffix) const;
    /* Where the suffix starts, found by the first CheckSuffix and kept until the path
     * changes: a scan tests each name sixteen times, and each test then compares only
     * lengths and, where they agree, the suffix's few bytes. */
    int32_t SuffixStart() const;
    /* The index of the '.' that starts the last element's suffix; npos when it has none. */
    size_t SuffixDot() const;
    void ForgetSuffix() { suffixAt.store(SUFFIX_UNKNOWN, std::memory_order_relaxed); }

    static constexpr int32_t SUFFIX_UNKNOWN = -1; // not looked for since the last change
    static constexpr int32_t SUFFIX_NONE = -2;    // no '.' in the file part
    static constexpr int32_t SUFFIX_FOREIGN = -3; // not ASCII (or too long): the host's

    std::string native;
    /* Set by ClearSuffixComplete, cleared by every other change of the path. */
    Bool suffixCleared = FALSE;
    /* A byte offset into `native`, or one of the SUFFIX_ values. Atomic (relaxed: every
     * reader computes the same value) so that a const Filename may be tested from several
     * threads at once. */
    mutable std::atomic<int32_t> suffixAt{SUFFIX_UNKNOWN};
};

/* Byte-exact comparison of the native paths. */
Bool operator==(const Filename& a, const Filename& b);
Bool operator!=(const Filename& a, const Filename& b);
Filename operator+(const Filename& dir, const Filename& name);

#endif
