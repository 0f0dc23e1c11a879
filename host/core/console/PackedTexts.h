#pragma once
// Many short byte strings kept end to end in large blocks, with where each one ends: four
// bytes a text beside its bytes, not a string object and a heap block each. A large tree's
// load report keeps hundreds of thousands of lines and paths this way. A block is never
// moved or grown once made, so a text stays where it was put, and a view of it stays valid
// for as long as the texts live.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace r13 {

class PackedTexts {
public:
    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t index) const;

    // Adds a copy of `text` at the end; throws std::bad_alloc and changes nothing without
    // memory.
    void append(std::string_view text);

private:
    // Large enough that a block costs one allocation per few hundred lines; a text longer
    // than a block gets a block of its own.
    static constexpr size_t kBlockBytes = 64 * 1024;

    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;  // bytes it can hold
        size_t first = 0; // index of its first text
    };
    std::vector<Block> blocks_;
    size_t used_ = 0; // bytes used in the last block
    // Where each text ends in its block; it starts where the one before it in the same
    // block ends, or at the block's start.
    std::vector<uint32_t> ends_;
};

} // namespace r13
