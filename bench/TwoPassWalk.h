#pragma once
// The floors under Varnel's reading of the disk, in plain C calls with nothing done per
// entry beyond telling a folder from a file:
//  - twoPassWalk: the scan. Every folder is read twice, as the scan's two passes read it,
//    but opened once: the second pass rewinds the descriptor the first one read through.
//  - readEachOnce: the reading a commit does before it renames, one pass of each folder.
//  - moduleWalk: the host's start-up walk. One pass of every folder, each sub-folder but
//    "res" entered where it is met, and an fstatat of every module file, named relative to
//    the folder being read.

#include <string>
#include <vector>

namespace r13::bench {

// Opens `folder`, reads it to go into its sub-folders (all but "res" and "Varnel", which the
// scan never enters), rewinds it and reads it a second time, as the scan's file pass does.
// Returns the number of entries read, so that no pass can be left out.
long twoPassWalk(const std::string& folder);

// Reads each folder once (open, read to the end, close). Returns the entries read.
long readEachOnce(const std::vector<std::string>& folders);

// Reads `folder` once, entering every sub-folder but "res" as it is met, and stats each
// file whose suffix is a module kind (cdl64, cdl, cof, cob, pyp, pype, pypv, dylib; letter
// case ignored). Returns the module files stat'ed.
long moduleWalk(const std::string& folder);

} // namespace r13::bench
