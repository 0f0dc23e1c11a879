#pragma once
// A plug-in tree as it lies on disk at one moment: every folder and every file with its
// contents, by full path in the file system's bytes. The property test reads the disk
// before and after a commit, and plays the commit on a copy to know what it should leave.

#include "core/common/NativePath.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace r13::test {

struct Disk {
    NativePath base;
    std::set<NativePath> folders; // base included
    std::map<NativePath, std::string>
        files; // every entry that is not a folder; a link as its target

    // Everything below `base`; links are not followed.
    static Disk read(const NativePath& base);

    struct Entry {
        NativePath name;
        bool isFolder = false;
    };
    // The entries lying directly in `folder`, in the host lister's name order; none when
    // `folder` is not a folder here.
    std::vector<Entry> list(const NativePath& folder) const;

    bool exists(const NativePath& path) const { return folders.count(path) || files.count(path); }
    void move(const NativePath& from, const NativePath& to);

    // A path as a message shows it: below the base, bytes that are not printable ASCII as \xNN.
    std::string shown(const NativePath& path) const;
};

// How `actual` differs from `expected`, one line per path; empty when they are the same.
std::vector<std::string> differences(const Disk& expected, const Disk& actual);

// What a commit may have done between `before` and `after`, whatever it was asked: no
// file lost, copied or overwritten, no folder changed, and each file that moved only had
// the mark added to or taken from its last suffix, outside every path that holds "Varnel".
// Adds a test failure for each breach; returns the renames found.
std::vector<std::pair<NativePath, NativePath>> expectCommitPromise(const Disk& before,
                                                                   const Disk& after);

// True when the bytes of `path` hold "Varnel" anywhere.
bool holdsVarnel(const NativePath& path);

// True when `path` lies below `folder` (not `folder` itself).
bool isBelow(const NativePath& path, const NativePath& folder);

} // namespace r13::test
