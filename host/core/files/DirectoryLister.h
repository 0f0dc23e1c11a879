#pragma once
// One level of a folder, as BrowseFiles walks it: every entry but "." and "..", sorted by
// name so that lists are stable and read the way a file manager shows them. Names are the
// file system's bytes, unchanged.

#include "core/common/NativePath.h"

#include <sys/types.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace r13 {

class DirectoryLister {
public:
    DirectoryLister() = default;
    // Gives back the folder it holds open (HeldFolders).
    ~DirectoryLister();
    DirectoryLister(DirectoryLister&& other) noexcept;
    DirectoryLister& operator=(DirectoryLister&& other) noexcept;
    DirectoryLister(const DirectoryLister&) = delete;
    DirectoryLister& operator=(const DirectoryLister&) = delete;

    // Reads the whole folder and sets the lister before its first entry. False, with no
    // entries, when the folder is missing, cannot be read, is not a folder, or is a link
    // that closes a cycle (see DirectoryLister.cpp). The path may be longer than PATH_MAX,
    // as in a tree thousands of folders deep. May be called again to start over: the
    // folder is read again, as it is now, through the descriptor kept from the last
    // reading when the path still names the same folder.
    bool init(const NativePath& dir);
    // Steps to the next entry; false when none is left. Inline, as isDir and nameView:
    // each is called for every entry of every folder a scan reads.
    bool next()
    {
        if (position_ > sorted_.size())
            return false;
        ++position_;
        return position_ <= sorted_.size();
    }
    // Whether the current entry is a directory or a symbolic link to one that may be followed
    // (FollowedLinks: within one call into a module, one link per folder it leads to).
    bool isDir() const
    {
        return position_ >= 1 && position_ <= sorted_.size() && sorted_[position_ - 1].isDir;
    }
    // The current entry's name (one path element); empty before the first entry and
    // after the last. nameView is the same bytes in place, valid until the next init.
    const NativePath& name() const;
    std::string_view nameView() const
    {
        if (position_ < 1 || position_ > sorted_.size())
            return {};
        return nameOf(sorted_[position_ - 1]);
    }

    // The order of the entries: ASCII letters compared without case, every other byte by
    // its value; names equal that way are ordered by their raw bytes ("A" before "a").
    static bool nameLess(std::string_view a, std::string_view b);

private:
    // The names of one listing lie end to end in names_, in the order the folder gave
    // them: one block for the folder, not one allocation per entry. sorted_ holds the
    // entries again in name order, so that a walk through a folder of thousands steps
    // through it in turn rather than jumping about; a folder read again unchanged keeps
    // it, without sorting again. name() copies the current name out into current_, whose storage is
    // reused from entry to entry.
    struct Entry {
        uint32_t offset = 0;
        uint32_t length = 0;
        bool isDir = false;
        bool operator==(const Entry& other) const
        {
            return offset == other.offset && length == other.length && isDir == other.isDir;
        }
    };
    // A folder's second reading, before it is compared with the first, and the sort's
    // work space: one per thread, so that its storage, grown once, serves every folder.
    struct Reading {
        NativePath names;
        std::vector<Entry> entries;
        NativePath folded; // names with ASCII letters in lower case, for sorting
        // Each entry's first sixteen folded bytes (after the prefix every name shares) as
        // two numbers, beside its index: most comparisons of the sort are then one or two
        // comparisons of numbers.
        struct Keyed {
            uint64_t key;
            uint64_t more;
            uint32_t index;
        };
        std::vector<Keyed> keyed;
        static Reading& ofThisThread();
    };
    std::string_view nameOf(const Entry& entry) const
    {
        return {names_.data() + entry.offset, entry.length};
    }
    void clear();
    // Reads the folder at `path`, open as `folder`, into `names` and `entries`. With `same`,
    // a second reading: set when it gave exactly the listing held, and then nothing is
    // collected.
    bool read(const NativePath& path, int folder, ino_t* self, NativePath& names,
              std::vector<Entry>& entries, bool* same);
    bool readAgain(const NativePath& path);
    void sort();
    void releaseFolder();

    NativePath names_;
    std::vector<Entry> entries_;
    std::vector<Entry> sorted_;
    mutable NativePath current_; // copied out when name() asks
    size_t position_ = 0;        // 1-based index of the current entry; 0 = before the first
    uint64_t held_ = 0;          // the ticket of the folder last read, kept open (HeldFolders)
};

} // namespace r13
