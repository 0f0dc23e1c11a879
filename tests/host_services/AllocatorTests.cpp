#include "core/modules/Allocator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace r13::test {
namespace {

TEST(Allocator, BlocksAreUsableAndCountedUntilReleased)
{
    r13::Allocator allocator;
    void* a = allocator.allocate(16, "a.cpp", 10);
    // A request for 0 bytes still gets a pointer of its own, and is counted and listed like the
    // others.
    void* b = allocator.allocate(0, "b.cpp", 20);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    std::memset(a, 0xab, 16);
    EXPECT_EQ(allocator.allocations(), 2);
    EXPECT_EQ(allocator.liveBlocks(), 2);
    EXPECT_EQ(allocator.liveSites(), (std::vector<std::string>{"a.cpp:10", "b.cpp:20"}));

    allocator.release(a);
    EXPECT_EQ(allocator.liveBlocks(), 1);
    EXPECT_EQ(allocator.liveSites(), std::vector<std::string>{"b.cpp:20"});
    allocator.release(b);
    // Releasing null is allowed and does nothing: the stray count below stays at 0.
    allocator.release(nullptr);
    EXPECT_EQ(allocator.liveBlocks(), 0);
    EXPECT_TRUE(allocator.liveSites().empty());
    EXPECT_EQ(allocator.strayReleases(), 0);
}

// r13_abi.h promises mem_alloc's blocks the alignment malloc gives: any object of at most
// alignof(max_align_t), whatever the size asked for.
TEST(Allocator, BlocksAreAlignedForAnyObjectUpToMaxAlignT)
{
    r13::Allocator allocator;
    std::vector<void*> blocks;
    for (size_t size : {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 31, 33, 100, 4096, 100000}) {
        void* block = allocator.allocate(size, "a.cpp", 1);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u)
            << "a block of " << size << " bytes";
        blocks.push_back(block);
    }
    for (void* block : blocks)
        allocator.release(block);
    EXPECT_EQ(allocator.liveBlocks(), 0);
}

TEST(Allocator, ForeignPointerIsNotFreed)
{
    r13::Allocator allocator;
    int local = 0;
    // The address of a local variable was not handed out by this allocator, so it is counted as
    // stray and left alone.
    allocator.release(&local);
    EXPECT_EQ(allocator.strayReleases(), 1);
}

struct FaultCase {
    const char* name;
    long long failAt;
    long long failFrom;
    std::vector<bool> expectSuccess; // for the next allocations in order
};

TEST(Allocator, FaultSeam)
{
    // Positions count from 1, and 0 switches a setting off. In "both", failAt 1 refuses the first
    // request, the second passes, and failFrom 3 refuses the third and fourth.
    const FaultCase cases[] = {
        {"off", 0, 0, {true, true, true, true}},
        {"first", 1, 0, {false, true, true, true}},
        {"third", 3, 0, {true, true, false, true}},
        {"from second", 0, 2, {true, false, false, false}},
        {"from first", 0, 1, {false, false, false}},
        {"both", 1, 3, {false, true, false, false}},
    };
    for (const FaultCase& c : cases) {
        r13::Allocator allocator;
        // Requests made before the seam is set do not count towards it.
        allocator.release(allocator.allocate(8, __FILE__, __LINE__));
        allocator.failAt(c.failAt);
        allocator.failFrom(c.failFrom);
        long long expectedFailures = 0;
        for (size_t i = 0; i < c.expectSuccess.size(); ++i) {
            void* block = allocator.allocate(8, __FILE__, __LINE__);
            EXPECT_EQ(block != nullptr, c.expectSuccess[i]) << c.name << ", allocation " << i + 1;
            expectedFailures += c.expectSuccess[i] ? 0 : 1;
            allocator.release(block);
        }
        EXPECT_EQ(allocator.failures(), expectedFailures) << c.name;
        // Refused requests count as allocations too; the extra 1 is the request made before the
        // settings.
        EXPECT_EQ(allocator.allocations(), static_cast<long long>(c.expectSuccess.size()) + 1)
            << c.name;
        EXPECT_EQ(allocator.liveBlocks(), 0) << c.name;
    }
}

TEST(Allocator, DisablingTheSeamRestoresAllocation)
{
    r13::Allocator allocator;
    allocator.failFrom(1);
    EXPECT_EQ(allocator.allocate(4, "x", 1), nullptr);
    allocator.failFrom(0);
    void* block = allocator.allocate(4, "x", 2);
    EXPECT_NE(block, nullptr);
    allocator.release(block);
}

TEST(Allocator, ImpossibleSizeFailsWithoutRecord)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "AddressSanitizer ends the process on an impossible size instead of returning null";
#endif
    r13::Allocator allocator;
    // Half the range of size_t, more than an allocation can provide.
    EXPECT_EQ(allocator.allocate(static_cast<size_t>(-1) / 2, "huge", 1), nullptr);
    EXPECT_EQ(allocator.failures(), 1);
    EXPECT_EQ(allocator.liveBlocks(), 0);
}

} // namespace
} // namespace r13::test
