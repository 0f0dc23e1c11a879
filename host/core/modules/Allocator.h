#pragma once
// The memory that modules receive through mem_alloc / mem_free. Every block is recorded
// with the file and line that asked for it, so a test can prove that an operation gave
// back all it took; a fault seam makes chosen allocations fail so a test can walk every
// failure path of a module.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace r13 {

class Allocator {
public:
    Allocator() = default;
    // Frees the blocks still live, so a module that leaks does not leak past the host.
    ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    // size bytes aligned for any type (a unique block also for size 0), or null when no
    // memory is left or the fault seam says so. file may be null.
    void* allocate(size_t size, const char* file, int line);
    // Frees a block from allocate; null is allowed. A pointer this allocator did not hand
    // out is not freed (that would corrupt the heap); it is counted in strayReleases().
    void release(void* block);

    // The n-th allocation request from now (1-based) fails; 0 disables.
    void failAt(long long n);
    // Every allocation request from the n-th from now on (1-based) fails; 0 disables.
    void failFrom(long long n);

    // Allocation requests so far, those that failed included.
    long long allocations() const;
    // Requests that returned null.
    long long failures() const;
    long long liveBlocks() const;
    long long strayReleases() const;
    // "file:line" of every block not yet released, oldest first.
    std::vector<std::string> liveSites() const;

private:
    struct Site {
        long long serial = 0;
        std::string where;
    };

    mutable std::mutex mutex_;
    std::unordered_map<void*, Site> live_;
    long long requests_ = 0;
    long long failures_ = 0;
    long long strays_ = 0;
    long long failAtRequest_ = 0;   // absolute request number, 0 = off
    long long failFromRequest_ = 0; // absolute request number, 0 = off
};

} // namespace r13
