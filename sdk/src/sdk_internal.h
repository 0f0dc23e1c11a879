/*
 * sdk_internal.h - helpers shared by the SDK's sources; not part of the plug-in's API.
 */
#ifndef SDK_INTERNAL_H
#define SDK_INTERNAL_H

#include <stdint.h>
#include <string.h>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "r13_abi.h"
#include "sdk_filename.h"
#include "sdk_string.h"
#include "sdk_types.h"

namespace sdk_detail {

/* An entry of the host table, or null when there is no table or the host left the
 * entry empty: `if (auto fn = HostFn(&R13HostTable::console_print)) fn(...);` */
template <class Fn>
inline Fn HostFn(Fn R13HostTable::*entry)
{
    return t_C4DOS ? t_C4DOS->*entry : nullptr;
}

/* The module as the host knows it, and the module file's path (from start-up). */
R13Module* Module();
const std::string& ModulePath();
/* Whether the module has started and not yet ended. */
bool ModuleStarted();

/* String <-> the table's UTF-16 units. char16_t and uint16_t share size and
 * representation; the table speaks uint16_t to stay plain C. */
inline const uint16_t* UnitsOf(const String& text)
{
    return reinterpret_cast<const uint16_t*>(text.GetUnits());
}
String FromUnits(const uint16_t* units, int32_t length);

/* UTF-8 <-> UTF-16; invalid input becomes U+FFFD. */
void AppendUtf8AsUtf16(const char* bytes, size_t length, Units& out);
/* Whether a word keeps its low byte at its first address; a constant to the compiler. */
inline bool LowByteFirst()
{
    const uint16_t one = 1;
    unsigned char first = 0;
    memcpy(&first, &one, 1);
    return first == 1;
}

/* Four bytes, in the low half of `bytes`, as four 16-bit units of one word. */
inline uint64_t Widened(uint64_t bytes)
{
    bytes = (bytes | bytes << 16) & UINT64_C(0x0000FFFF0000FFFF);
    return (bytes | bytes << 8) & UINT64_C(0x00FF00FF00FF00FF);
}

/* Writes `length` bytes as as many units and answers whether they were all ASCII (the
 * units are then the text). Sixteen bytes at a time where the processor has the vector
 * instructions every x86-64 has, the last sixteen overlapping the ones before; otherwise
 * eight at a time: their high bits tested as one word, and on a machine that keeps a
 * word's low byte first, widened as two words of four units. Inline: every name a list
 * shows is widened through it. */
inline bool WidenedAscii(const char* from, size_t length, char16_t* units)
{
#if defined(__SSE2__)
    if (length >= 16) {
        const __m128i zero = _mm_setzero_si128();
        __m128i high = zero;
        for (size_t i = 0;; i += 16) {
            if (i + 16 > length)
                i = length - 16;
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            high = _mm_or_si128(high, bytes);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i + 8),
                             _mm_unpackhi_epi8(bytes, zero));
            if (i + 16 == length)
                return _mm_movemask_epi8(high) == 0;
        }
    }
#endif
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        memcpy(&word, from + i, sizeof word);
        high |= word;
        if (LowByteFirst()) {
            const uint64_t low = Widened(word & 0xFFFFFFFFu);
            const uint64_t upper = Widened(word >> 32);
            memcpy(units + i, &low, sizeof low);
            memcpy(units + i + 4, &upper, sizeof upper);
        } else {
            for (size_t k = 0; k < 8; ++k)
                units[i + k] = static_cast<unsigned char>(from[i + k]);
        }
    }
    for (; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(from[i]);
        high |= byte;
        units[i] = byte;
    }
    return (high & UINT64_C(0x8080808080808080)) == 0;
}

std::string Utf16AsUtf8(const char16_t* units, size_t length);

/* Collects what a host call passes to its sink. The sink functions run inside the host
 * call, so they never throw: a copy that fails leaves `assigned` FALSE. */
struct TextResult {
    String text;
    Bool assigned = FALSE;
    R13TextSink Sink();
};

struct PathResult {
    std::string bytes;
    Bool assigned = FALSE;
    R13PathSink Sink();
};

/* The byte length of a path or a unit count, for the table's int32_t lengths. */
int32_t Length(const std::string& bytes);

/* Hands every list view's gathered row changes to the host. */
void FlushRowBatches() noexcept;
/* Frees the storage the list views keep for their next batches, when the module ends.
 * Batches handed over while the module is not started keep none, so those the plug-in's
 * end gathered are freed as they go. */
void FreeRowBatchStorage() noexcept;

/* Runs a plug-in's override for the host: every exception that leaves the override ends
 * here, as none may unwind into the host, and the host gets `failure`; the row changes the
 * override gathered reach the host before it has control again. */
template <class Result, class Call>
Result RunOverride(Result failure, Call&& call) noexcept
{
    Result result = failure;
    try {
        result = call();
    } catch (...) {
    }
    FlushRowBatches();
    return result;
}

template <class Call>
void RunOverride(Call&& call) noexcept
{
    try {
        call();
    } catch (...) {
    }
    FlushRowBatches();
}

/* The user-area callbacks, for GeDialog::AttachUserArea. */
const R13UserAreaCallbacks* UserAreaCallbacks();

} // namespace sdk_detail

#endif
