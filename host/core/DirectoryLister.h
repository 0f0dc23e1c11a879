#pragma once
// One level of a folder, as BrowseFiles walks it: every entry but "." and "..", sorted by
// name so that lists are stable and read the way a file manager shows them. Names are the
// file system's bytes, unchanged.

#include "core/NativePath.h"

#include <vector>

namespace r13 {

class DirectoryLister {
public:
    // Reads the whole folder and sets the lister before its first entry. False, with no
    // entries, when the folder is missing, cannot be read, is not a folder, or is a link
    // that closes a cycle (see DirectoryLister.cpp). The path may be longer than PATH_MAX,
    // as in a tree thousands of folders deep. May be called again to start over.
    bool init(const NativePath& dir);
    // Steps to the next entry; false when none is left.
    bool next();
    // Whether the current entry is a directory or a symbolic link to one.
    bool isDir() const;
    // The current entry's name (one path element); empty before the first entry and
    // after the last.
    const NativePath& name() const;

    // The order of the entries: ASCII letters compared without case, every other byte by
    // its value; names equal that way are ordered by their raw bytes ("A" before "a").
    static bool nameLess(const NativePath& a, const NativePath& b);

private:
    struct Entry {
        NativePath name;
        bool isDir = false;
    };

    std::vector<Entry> entries_;
    size_t position_ = 0; // 1-based index of the current entry; 0 = before the first
};

} // namespace r13
