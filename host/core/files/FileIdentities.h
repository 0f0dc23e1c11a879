#pragma once
// The device and inode of every file met, to tell a file reached a second time (through a
// link, or because both plug-in roots are one folder). A large tree has tens of thousands of
// native module files: the identities lie in one open-addressed table, sixteen bytes a slot,
// not a tree node and a heap block each.

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace r13 {

class FileIdentities {
public:
    // Adds the file; false when it was added before. Throws std::bad_alloc without memory,
    // and is then unchanged.
    bool insert(dev_t device, ino_t inode);
    size_t size() const { return used_; }

private:
    struct Slot {
        uint64_t device = 0; // the device + 1; 0 marks a free slot
        uint64_t inode = 0;
    };
    static size_t slotFor(const std::vector<Slot>& slots, uint64_t device, uint64_t inode);
    void grow();

    std::vector<Slot> slots_; // a power of two of them, at most three quarters used
    size_t used_ = 0;
};

} // namespace r13
