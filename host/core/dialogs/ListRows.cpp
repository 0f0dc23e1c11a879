/*
 * Changes, copies and compacts rows kept as parallel arrays of ids, starts and lengths over one
 * shared block of UTF-16 units. While the texts lie in row order, erasing and truncating cut the
 * block itself; once a replaced text has gone to its end, dropped texts are only counted in
 * unused_. Compaction writes the block again in row order, either when the waste outweighs the
 * text in use or when 32-bit positions run out. The growing changes copy a text of their own
 * first, then allocate, and only then alter the rows.
 */
#include "core/dialogs/ListRows.h"

#include <functional>
#include <new>

namespace r13 {

namespace {

// Units left unused before the block is written again in row order: many, so that a
// small list does not copy its texts at every replacement.
constexpr size_t kUnusedSlack = 4096;

// Room for `more` elements, growing geometrically, as push_back would.
template <class T>
void roomFor(std::vector<T>& values, size_t more)
{
    // With size and capacity both 8, one more element reserves max(9, 16) = 16.
    if (values.capacity() - values.size() < more)
        values.reserve(std::max(values.size() + more, 2 * values.capacity()));
}

} // namespace

QStringView ListRows::detached(QStringView text, std::vector<char16_t>* copy) const
{
    const char16_t* units = text.utf16();
    // std::less gives an order even for pointers into unrelated arrays, which a plain < does not
    // promise.
    const bool held = !text.isEmpty() && !texts_.empty() &&
                      std::less_equal<>()(texts_.data(), units) &&
                      std::less<>()(units, texts_.data() + texts_.size());
    if (!held)
        return text;
    copy->assign(units, units + text.size());
    return QStringView(copy->data(), text.size());
}

size_t ListRows::unitsOf(size_t first, size_t count) const
{
    if (count == 0)
        return 0;
    const size_t end = first + count;
    // With starts 0, 3, 5 and a block of 9 units, the first two rows take 5 - 0 = 5, and all three
    // take 9 - 0 = 9. The caller keeps first + count within size().
    if (inOrder())
        return (end < size() ? starts_[end] : texts_.size()) - starts_[first];
    size_t units = 0;
    for (size_t row = first; row < end; ++row)
        units += lengths_[row];
    return units;
}

void ListRows::append(int32_t id, QStringView text)
{
    std::vector<char16_t> copy;
    text = detached(text, &copy);
    const size_t length = static_cast<size_t>(text.size());
    // Comes before the reserves because it may compact, which swaps in a block sized to the texts
    // in use and so loses spare room.
    makeRoomFor(length);
    roomFor(ids_, 1);
    roomFor(starts_, 1);
    roomFor(lengths_, 1);
    roomFor(texts_, length);
    // Nothing below allocates, so nothing below throws.
    ids_.push_back(id);
    starts_.push_back(static_cast<uint32_t>(texts_.size()));
    lengths_.push_back(static_cast<uint32_t>(length));
    texts_.insert(texts_.end(), text.utf16(), text.utf16() + length);
}

void ListRows::replaceText(size_t row, QStringView text)
{
    std::vector<char16_t> copy;
    text = detached(text, &copy);
    const size_t length = static_cast<size_t>(text.size());
    const size_t old = lengths_[row];
    if (length == old) {
        // Same length, so no start moves and the order of the block is kept.
        std::copy(text.utf16(), text.utf16() + length, texts_.begin() + starts_[row]);
        return;
    }
    if (inOrder() && row + 1 == size()) {
        // The last text ends the block: it grows or shrinks there, and the block stays
        // in order.
        if (length > old) {
            makeRoomFor(length - old);
            roomFor(texts_, length - old);
        }
        // Cutting the old text off first lets the new one fit the capacity reserved above, so the
        // insert does not allocate.
        texts_.resize(starts_[row]);
        texts_.insert(texts_.end(), text.utf16(), text.utf16() + length);
        lengths_[row] = static_cast<uint32_t>(length);
        return;
    }
    makeRoomFor(length);
    roomFor(texts_, length);
    // The block's size is read only now, as makeRoomFor may have compacted it.
    starts_[row] = static_cast<uint32_t>(texts_.size());
    lengths_[row] = static_cast<uint32_t>(length);
    texts_.insert(texts_.end(), text.utf16(), text.utf16() + length);
    unused_ += old;
    // Needed even when the old text was empty and unused_ did not grow: the new text may lie
    // behind those of later rows.
    ordered_ = false;
    compactWhenWasteful();
}

void ListRows::erase(size_t row)
{
    const size_t length = lengths_[row];
    if (inOrder()) {
        // The texts after it move up with their rows, and the block stays in order.
        const auto from = texts_.begin() + starts_[row];
        texts_.erase(from, from + static_cast<std::ptrdiff_t>(length));
        // With starts 0, 3, 5 and lengths 3, 2, 4, erasing row 1 moves the last start from 5 to 3.
        for (size_t after = row + 1; after < size(); ++after)
            starts_[after] -= static_cast<uint32_t>(length);
    } else {
        unused_ += length;
    }
    const auto at = static_cast<std::ptrdiff_t>(row);
    ids_.erase(ids_.begin() + at);
    starts_.erase(starts_.begin() + at);
    lengths_.erase(lengths_.begin() + at);
    // With no rows left, whatever remains in the block is waste, so it can start afresh in order.
    if (empty()) {
        texts_.clear();
        unused_ = 0;
        ordered_ = true;
    }
    compactWhenWasteful();
}

void ListRows::truncate(size_t rows) noexcept
{
    if (rows >= size())
        return;
    if (rows == 0) {
        texts_.clear();
        unused_ = 0;
        ordered_ = true;
    } else if (inOrder()) {
        // The first dropped row's start is where the kept texts end; it must be read before
        // starts_ is shortened.
        texts_.resize(starts_[rows]);
    } else {
        for (size_t dropped = rows; dropped < size(); ++dropped)
            unused_ += lengths_[dropped];
    }
    ids_.resize(rows);
    starts_.resize(rows);
    lengths_.resize(rows);
    compactWhenWasteful();
}

void ListRows::reserveMore(size_t rows, size_t units)
{
    roomFor(ids_, rows);
    roomFor(starts_, rows);
    roomFor(lengths_, rows);
    roomFor(texts_, units);
}

ListRows ListRows::prefix(size_t rows, size_t moreRows, size_t moreUnits) const
{
    ListRows kept;
    kept.assignPrefix(*this, rows, moreRows, moreUnits);
    return kept;
}

void ListRows::assignPrefix(const ListRows& from, size_t rows, size_t moreRows, size_t moreUnits)
{
    rows = std::min(rows, from.size());
    // Emptied first: the blocks keep their capacity, and a reserve that cannot grow one
    // leaves these rows empty and whole.
    ids_.clear();
    starts_.clear();
    lengths_.clear();
    texts_.clear();
    unused_ = 0;
    ordered_ = true;
    ids_.reserve(rows + moreRows);
    starts_.reserve(rows + moreRows);
    lengths_.reserve(rows + moreRows);
    // Counts only units in use, so the copy takes over none of the source's unused ones.
    texts_.reserve(from.unitsOf(0, rows) + moreUnits);
    // Nothing below allocates, so nothing below throws.
    const auto end = static_cast<std::ptrdiff_t>(rows);
    ids_.assign(from.ids_.begin(), from.ids_.begin() + end);
    lengths_.assign(from.lengths_.begin(), from.lengths_.begin() + end);
    if (from.inOrder()) {
        starts_.assign(from.starts_.begin(), from.starts_.begin() + end);
        const size_t units = rows < from.size() ? from.starts_[rows] : from.texts_.size();
        texts_.assign(from.texts_.begin(),
                      from.texts_.begin() + static_cast<std::ptrdiff_t>(units));
    } else {
        // Gathering the texts row by row puts the copy in order although its source is not.
        starts_.resize(rows);
        for (size_t row = 0; row < rows; ++row) {
            starts_[row] = static_cast<uint32_t>(texts_.size());
            const QStringView shown = from.text(row);
            texts_.insert(texts_.end(), shown.utf16(), shown.utf16() + shown.size());
        }
    }
}

void ListRows::makeRoomFor(size_t units)
{
    // The size is tested first so that the subtraction cannot wrap around.
    if (texts_.size() <= kMostUnits && units <= kMostUnits - texts_.size())
        return;
    compact();
    if (texts_.size() > kMostUnits || units > kMostUnits - texts_.size())
        throw std::bad_alloc(); // more text than one list can place
}

void ListRows::compactWhenWasteful() noexcept
{
    // In a block of 10000 units, 5000 unused are left alone and 5001 trigger compaction.
    if (unused_ <= kUnusedSlack || unused_ <= texts_.size() - unused_)
        return;
    try {
        compact();
    } catch (const std::bad_alloc&) {
        // The rows stand as they are; the unused units wait for the next change.
    }
}

void ListRows::compact()
{
    if (inOrder())
        return;
    // The new block and starts are built aside while text(row) still reads the old ones; if an
    // allocation throws, the rows are unchanged. Views into the old block end with the swap.
    std::vector<char16_t> texts;
    texts.reserve(texts_.size() - unused_);
    std::vector<uint32_t> starts(size());
    for (size_t row = 0; row < size(); ++row) {
        starts[row] = static_cast<uint32_t>(texts.size());
        const QStringView shown = text(row);
        texts.insert(texts.end(), shown.utf16(), shown.utf16() + shown.size());
    }
    texts_.swap(texts);
    starts_.swap(starts);
    unused_ = 0;
    ordered_ = true;
}

} // namespace r13
