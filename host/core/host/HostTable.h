#pragma once
// The host's implementation of every entry of R13HostTable.

#include <r13_abi.h>

namespace r13 {

// A table whose entries all reach the current Host. The crash hook starts out null.
R13HostTable makeHostTable();

// A seam for tests: the next entry called through a table from makeHostTable() meets a
// fault (std::bad_alloc) inside its guard before it does anything, and answers as its
// registration states for a fault.
void faultNextTableEntry();

} // namespace r13
