#include "core/files/HeldFolders.h"

#include <algorithm>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

namespace r13 {

namespace {

// Held without asking the limit: as deep as a plug-in tree usually goes, and far below any
// limit a process could run with.
const size_t kHeldWithoutAsking = 4;

} // namespace

HeldFolders::~HeldFolders()
{
    releaseAll();
}

HeldFolders& HeldFolders::ofThisThread()
{
    thread_local HeldFolders held;
    return held;
}

// Asked for each folder beyond the first few, so that a limit lowered while the process
// runs is honoured from the next folder on.
size_t HeldFolders::limit()
{
    if (used_ < kHeldWithoutAsking)
        return kMostHeld;
    struct rlimit descriptors {};
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == RLIM_INFINITY)
        return kMostHeld;
    return std::min<size_t>(kMostHeld, static_cast<size_t>(descriptors.rlim_cur / 8));
}

uint64_t HeldFolders::hold(std::string_view path, int fd, ino_t inode)
{
    if (used_ >= limit())
        return 0;
    auto slot =
        std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.ticket == 0; });
    if (slot == slots_.end())
        slot = slots_.insert(slots_.end(), Slot());
    slot->ticket = nextTicket_++;
    slot->fd = fd;
    slot->inode = inode;
    slot->path.assign(path.data(), path.size());
    ++used_;
    return slot->ticket;
}

int HeldFolders::descriptor(uint64_t ticket, std::string_view path, ino_t* inode) const
{
    if (ticket == 0)
        return -1;
    for (const Slot& slot : slots_) {
        if (slot.ticket == ticket) {
            if (slot.path != path)
                return -1;
            *inode = slot.inode;
            return slot.fd;
        }
    }
    return -1;
}

void HeldFolders::release(uint64_t ticket)
{
    if (ticket == 0)
        return;
    for (Slot& slot : slots_) {
        if (slot.ticket == ticket) {
            ::close(slot.fd);
            slot.ticket = 0;
            slot.fd = -1;
            --used_;
            return;
        }
    }
}

void HeldFolders::releaseAll()
{
    for (Slot& slot : slots_) {
        if (slot.ticket != 0) {
            ::close(slot.fd);
            slot.ticket = 0;
            slot.fd = -1;
        }
    }
    used_ = 0;
}

int HeldFolders::parentOf(std::string_view path, std::string_view* name) const
{
    if (used_ == 0 || path.empty())
        return -1;
    // The last '/' is found with memrchr: the path is long, its last element short.
    const void* found = ::memrchr(path.data(), '/', path.size());
    if (!found)
        return -1;
    const size_t slash = static_cast<size_t>(static_cast<const char*>(found) - path.data());
    if (slash == 0)
        return -1;
    const std::string_view element = path.substr(slash + 1);
    if (element.empty() || element == "." || element == "..")
        return -1;
    const std::string_view folder = path.substr(0, slash);
    // The folder being walked is most often the one held last.
    for (auto slot = slots_.rbegin(); slot != slots_.rend(); ++slot) {
        if (slot->ticket != 0 && slot->path == folder) {
            *name = element;
            return slot->fd;
        }
    }
    return -1;
}

} // namespace r13
