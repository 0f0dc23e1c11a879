#pragma once
// The host's lister and rename entries, wrapped to count every call Varnel makes and to
// make one chosen call fail: a listing that yields nothing, as for a folder that cannot
// be read, and a rename that is refused, as for a file the user may not rename.

#include <r13_abi.h>

namespace r13::test {

class TableFaults {
public:
    // Wraps the entries of `table` (before the host starts) and zeroes the counts.
    static void install(R13HostTable& table);

    static long long listings();
    static long long renames();
    // The call with this number (counted over the run, from 1) fails; 0: none.
    static void failListing(long long call);
    static void failRename(long long call);
};

} // namespace r13::test
