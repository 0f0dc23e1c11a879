#pragma once
// The host's implementation of every entry of R13HostTable.

#include <r13_abi.h>

namespace r13 {

// A table whose entries all reach the current Host. The crash hook starts out null.
R13HostTable makeHostTable();

} // namespace r13
