/* Compiled, never run, for each platform and compiler of tests/abi/CheckAbiLayout.cmake:
 * every number of AbiLayout.h is a static assertion here, so a layout that differs fails
 * the compilation with the struct and the field it concerns.
 *
 * R13_PROBE_INCLUDER_PACK=N includes r13_abi.h inside a "#pragma pack(push, N)" of the
 * includer's, as a file may leave one open; with it, or with -fpack-struct=N (what /ZpN is
 * for a host's compiler), R13_PROBE_PACKED_AFTER=N checks that the includer's packing holds
 * again for what it declares after the header. */
#include <stddef.h>
#include <stdint.h>

/* Spelt out: GCC does not expand a macro inside the pragma. */
#if !defined(R13_PROBE_INCLUDER_PACK)
#elif R13_PROBE_INCLUDER_PACK == 1
#pragma pack(push, 1)
#elif R13_PROBE_INCLUDER_PACK == 2
#pragma pack(push, 2)
#elif R13_PROBE_INCLUDER_PACK == 4
#pragma pack(push, 4)
#endif

#include "r13_abi.h"

#if defined(R13_PROBE_PACKED_AFTER)
struct R13ProbeAfterHeader {
    char c;
    int32_t i;
};
_Static_assert(offsetof(struct R13ProbeAfterHeader, i) == R13_PROBE_PACKED_AFTER,
               "the includer's packing does not hold again after r13_abi.h");
#endif

#if defined(R13_PROBE_INCLUDER_PACK)
#pragma pack(pop)
#endif

#if UINTPTR_MAX > 0xFFFFFFFFu
#define R13_PROBE_PICK(n64, n32) (n64)
#else
#define R13_PROBE_PICK(n64, n32) (n32)
#endif

#define R13_PROBE_MEMBER(type, field) (((type*)0)->field)
#define R13_PROBE_END(type, field) (offsetof(type, field) + sizeof(R13_PROBE_MEMBER(type, field)))
/* n rounded up to a multiple of a (a power of two). */
#define R13_PROBE_ROUND_UP(n, a) (((n) + (a)-1) / (a) * (a))

/* R13_PROBE_ANY_STRUCT_ALIGNMENT leaves a struct's own alignment unchecked (its size and
 * every field's offset are checked still), for a compiler that reports it wrongly. */
#if defined(R13_PROBE_ANY_STRUCT_ALIGNMENT)
#define R13_PROBE_STRUCT_ALIGNMENT(type, align) (align)
#else
#define R13_PROBE_STRUCT_ALIGNMENT(type, align) _Alignof(type)
#endif

#define R13_LAYOUT_STRUCT(type, size64, align64, size32, align32)                                  \
    _Static_assert(sizeof(type) == R13_PROBE_PICK(size64, size32),                                 \
                   #type ": its size is not the table's");                                         \
    _Static_assert(R13_PROBE_STRUCT_ALIGNMENT(type, R13_PROBE_PICK(align64, align32)) ==           \
                       R13_PROBE_PICK(align64, align32),                                           \
                   #type ": its alignment is not the table's");
#define R13_LAYOUT_FIRST(type, field)                                                              \
    _Static_assert(offsetof(type, field) == 0, #type "." #field ": not the first field");
#define R13_LAYOUT_FIELD(type, field, previous, offset64, offset32)                                \
    _Static_assert(offsetof(type, field) == R13_PROBE_PICK(offset64, offset32),                    \
                   #type "." #field ": its offset is not the table's");                            \
    _Static_assert(offsetof(type, field) ==                                                        \
                       R13_PROBE_ROUND_UP(R13_PROBE_END(type, previous),                           \
                                          _Alignof(__typeof__(R13_PROBE_MEMBER(type, field)))),    \
                   #type "." #field ": does not follow " #previous ", or the table leaves out "    \
                         "a field between them");
#define R13_LAYOUT_LAST(type, field)                                                               \
    _Static_assert(sizeof(type) == R13_PROBE_ROUND_UP(R13_PROBE_END(type, field),                  \
                                                      R13_PROBE_STRUCT_ALIGNMENT(type, 1)),        \
                   #type "." #field ": not the last field, or the table leaves out one after it");

#include "AbiLayout.h"
