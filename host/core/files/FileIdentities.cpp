#include "core/files/FileIdentities.h"

namespace r13 {

namespace {

// Inodes of one folder are often close together: mixed, so that they spread over the table.
uint64_t mixed(uint64_t device, uint64_t inode)
{
    uint64_t x = inode ^ (device * 0x9E3779B97F4A7C15ull);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

} // namespace

// The slot holding the identity, or the free slot where it belongs.
size_t FileIdentities::slotFor(const std::vector<Slot>& slots, uint64_t device, uint64_t inode)
{
    const size_t mask = slots.size() - 1;
    size_t at = static_cast<size_t>(mixed(device, inode)) & mask;
    while (slots[at].device != 0 && (slots[at].device != device || slots[at].inode != inode))
        at = (at + 1) & mask;
    return at;
}

void FileIdentities::grow()
{
    std::vector<Slot> larger(slots_.empty() ? 64 : 2 * slots_.size());
    for (const Slot& slot : slots_) {
        if (slot.device != 0)
            larger[slotFor(larger, slot.device, slot.inode)] = slot;
    }
    slots_.swap(larger);
}

bool FileIdentities::insert(dev_t device, ino_t inode)
{
    if (4 * (used_ + 1) > 3 * slots_.size())
        grow();
    const uint64_t key = static_cast<uint64_t>(device) + 1;
    const size_t at = slotFor(slots_, key, inode);
    if (slots_[at].device != 0)
        return false;
    slots_[at] = Slot{key, static_cast<uint64_t>(inode)};
    ++used_;
    return true;
}

} // namespace r13
