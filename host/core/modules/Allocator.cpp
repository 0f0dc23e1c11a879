/*
 * Hands out malloc blocks and keeps a record of each live one, keyed by its address. A request
 * takes the next serial number, which decides whether it is made to fail and later orders the
 * report of live sites. A release frees only what the record knows. One mutex guards the record,
 * the counters and the fault settings together.
 */
#include "core/modules/Allocator.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace r13 {

Allocator::~Allocator()
{
    for (auto& entry : live_)
        std::free(entry.first);
}

void* Allocator::allocate(size_t size, const char* file, int line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const long long request = ++requests_;
    // Serials start at 1, so a failAtRequest_ of 0 never matches, while failFromRequest_ needs its
    // own test because every serial is at least 0.
    const bool injected =
        request == failAtRequest_ || (failFromRequest_ != 0 && request >= failFromRequest_);
    // malloc(0) may return null, which would count as a failure here, so an empty request asks for
    // one byte.
    void* block = injected ? nullptr : std::malloc(size == 0 ? 1 : size);
    if (!block) {
        ++failures_;
        return nullptr;
    }
    try {
        Site site;
        site.serial = request;
        site.where = std::string(file ? file : "?") + ":" + std::to_string(line);
        live_.emplace(block, std::move(site));
    } catch (const std::bad_alloc&) {
        // Without a record the block could not be released safely; hand out nothing.
        std::free(block);
        ++failures_;
        return nullptr;
    }
    return block;
}

void Allocator::release(void* block)
{
    if (!block)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    // A second release of the same block ends here too, since the first one erased its record.
    auto it = live_.find(block);
    if (it == live_.end()) {
        ++strays_;
        return;
    }
    live_.erase(it);
    std::free(block);
}

void Allocator::failAt(long long n)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The relative count becomes an absolute serial: after 5 requests, failAt(2) stores 7, so the
    // sixth succeeds and the seventh fails.
    failAtRequest_ = n > 0 ? requests_ + n : 0;
}

void Allocator::failFrom(long long n)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failFromRequest_ = n > 0 ? requests_ + n : 0;
}

long long Allocator::allocations() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

long long Allocator::failures() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
}

long long Allocator::liveBlocks() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<long long>(live_.size());
}

long long Allocator::strayReleases() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return strays_;
}

std::vector<std::string> Allocator::liveSites() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Pointers avoid copying the strings while sorting; they stay valid because the lock keeps the
    // map unchanged.
    std::vector<const Site*> sites;
    sites.reserve(live_.size());
    for (const auto& entry : live_)
        sites.push_back(&entry.second);
    std::sort(sites.begin(), sites.end(),
              [](const Site* a, const Site* b) { return a->serial < b->serial; });
    std::vector<std::string> result;
    result.reserve(sites.size());
    for (const Site* site : sites)
        result.push_back(site->where);
    return result;
}

} // namespace r13
