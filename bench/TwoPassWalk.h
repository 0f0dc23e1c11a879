#pragma once
// The floor under any scan that reads each folder twice: the same walk as Varnel's, in
// plain C calls (opendir, readdir, closedir), with nothing done per entry beyond telling a
// folder from a file. A scan through r13host is measured against it.

#include <string>

namespace r13::bench {

// Reads `folder` once to go into its sub-folders (all but "res" and "Varnel", which the
// scan never enters), then reads it a second time, as the scan's file pass does. Returns
// the number of entries read, so that no pass can be left out.
long twoPassWalk(const std::string& folder);

} // namespace r13::bench
