#pragma once
// Folders a lister has just read, kept open for a while. A recursive scan reads each folder
// twice, once before and once after the walk below it; keeping the folder open between the
// two readings saves the second opening, and each sub-folder is opened relative to its
// folder's descriptor, one name to look up instead of its whole path (as fts walks a tree).
//
// The number held is bounded, so that a tree thousands of folders deep never runs the
// process out of descriptors: at most kMostHeld, and never more than an eighth of the soft
// RLIMIT_NOFILE. Each thread holds its own; a held folder is named by a ticket, not by
// address, so a lister may be moved while it holds one.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace r13 {

class HeldFolders {
public:
    static constexpr size_t kMostHeld = 64;

    HeldFolders() = default;
    ~HeldFolders();
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;

    static HeldFolders& ofThisThread();

    // Takes `fd` over for `path` (a folder's path without a trailing '/', read through `fd`,
    // whose own entry "." gave `inode`). Returns its ticket, or 0 when no more may be held:
    // then the caller still owns `fd`.
    uint64_t hold(std::string_view path, int fd, ino_t inode);
    // The held descriptor of a ticket, if `path` is still its path; -1 when the ticket was
    // released or is for another path.
    int descriptor(uint64_t ticket, std::string_view path, ino_t* inode) const;
    // Closes the ticket's descriptor; 0 and unknown tickets are ignored.
    void release(uint64_t ticket);
    // Closes every held descriptor, for a process that ran out of them.
    void releaseAll();

    // The held folder that directly holds the last element of `path`, and that element:
    // -1 when there is none, or the element is "", "." or "..".
    int parentOf(std::string_view path, std::string_view* name) const;

    size_t count() const { return used_; }

private:
    struct Slot {
        uint64_t ticket = 0; // 0: free
        int fd = -1;
        ino_t inode = 0;
        std::string path; // its storage is kept for the next folder the slot holds
    };
    size_t limit();

    std::vector<Slot> slots_;
    size_t used_ = 0;
    uint64_t nextTicket_ = 1;
};

} // namespace r13
