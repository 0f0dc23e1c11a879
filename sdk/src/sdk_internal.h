/*
 * sdk_internal.h - helpers shared by the SDK's sources; not part of the plug-in's API.
 */
#ifndef SDK_INTERNAL_H
#define SDK_INTERNAL_H

#include <string>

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

/* String <-> the table's UTF-16 units. char16_t and uint16_t share size and
 * representation; the table speaks uint16_t to stay plain C. */
inline const uint16_t* UnitsOf(const String& text)
{
    return reinterpret_cast<const uint16_t*>(text.GetUnits());
}
String FromUnits(const uint16_t* units, int32_t length);

/* UTF-8 <-> UTF-16; invalid input becomes U+FFFD. */
void AppendUtf8AsUtf16(const char* bytes, size_t length, Units& out);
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

/* Runs a plug-in's override for the host. No exception may unwind into the host: one
 * that leaves the override ends here, and the host gets `failure`. Row changes the
 * override gathered reach the host before it has control again. */
template <class Result, class Call>
Result Guarded(Result failure, Call&& call) noexcept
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
void Guarded(Call&& call) noexcept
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
