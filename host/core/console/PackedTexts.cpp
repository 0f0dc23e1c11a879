#include "core/console/PackedTexts.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace r13 {

namespace {

// Room for one more element, grown geometrically, as push_back would grow it.
template <class T>
void roomForOneMore(std::vector<T>& items)
{
    if (items.size() == items.capacity())
        items.reserve(items.empty() ? 64 : 2 * items.capacity());
}

} // namespace

std::string_view PackedTexts::operator[](size_t index) const
{
    // The last block whose first text is at or before `index`.
    const auto after =
        std::upper_bound(blocks_.begin(), blocks_.end(), index,
                         [](size_t i, const Block& block) { return i < block.first; });
    const Block& block = *(after - 1);
    const size_t start = index == block.first ? 0 : ends_[index - 1];
    return {block.bytes.get() + start, ends_[index] - start};
}

void PackedTexts::append(std::string_view text)
{
    // Everything that can fail comes first: after it, nothing is left half done.
    roomForOneMore(ends_);
    if (blocks_.empty() || text.size() > blocks_.back().size - used_) {
        const size_t bytes = std::max(text.size(), kBlockBytes);
        if (bytes > UINT32_MAX)
            throw std::bad_alloc();
        roomForOneMore(blocks_);
        blocks_.push_back(Block{std::unique_ptr<char[]>(new char[bytes]), bytes, ends_.size()});
        used_ = 0;
    }
    if (!text.empty())
        std::memcpy(blocks_.back().bytes.get() + used_, text.data(), text.size());
    used_ += text.size();
    ends_.push_back(static_cast<uint32_t>(used_));
}

} // namespace r13
