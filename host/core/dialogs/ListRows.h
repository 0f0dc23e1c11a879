#pragma once
// The rows of a list view in row order: each row's item id and the text of its first
// column, every text one after another in one block. A list costs its texts and twelve
// bytes a row, not a string object and a heap block per row; a refill compares the texts
// it is given with runs of memory, and a copy of the rows is a few block copies.

#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace r13 {

// One row as it is read. The text belongs to the rows and stays valid until they change.
struct ListRow {
    int32_t id = 0;
    QStringView text;
};

class ListRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ListRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ListRow;

        const_iterator(const ListRows* rows, size_t row) : rows_(rows), row_(row) {}
        ListRow operator*() const { return (*rows_)[row_]; }
        const_iterator& operator++()
        {
            ++row_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return row_ == other.row_; }
        bool operator!=(const const_iterator& other) const { return row_ != other.row_; }

    private:
        const ListRows* rows_;
        size_t row_;
    };

    size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    ListRow operator[](size_t row) const { return {ids_[row], text(row)}; }
    ListRow front() const { return (*this)[0]; }
    ListRow back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    int32_t id(size_t row) const { return ids_[row]; }
    const int32_t* ids() const { return ids_.data(); }
    QStringView text(size_t row) const
    {
        return QStringView(texts_.data() + starts_[row], static_cast<qsizetype>(lengths_[row]));
    }
    // Whether row `row` has this text: the lengths, then the units as bytes, which is all
    // that comparing two texts this short needs.
    bool hasText(size_t row, QStringView text) const
    {
        const size_t length = lengths_[row];
        return static_cast<size_t>(text.size()) == length &&
               (length == 0 || std::memcmp(texts_.data() + starts_[row], text.utf16(),
                                           length * sizeof(char16_t)) == 0);
    }
    // The text units of `count` rows from `first` on.
    size_t unitsOf(size_t first, size_t count) const;
    // How many rows from `first` on have the ids and texts that row(i, &id, &text) names for
    // i = 0, 1, ..., at most `most`; row answering false ends the run. Rows whose texts lie
    // one after another both here and where the caller keeps them are compared as one run
    // of memory. `row` may be asked for the same i more than once.
    template <class NextRow>
    size_t sameRun(size_t first, size_t most, NextRow row) const;

    // The changes. Without memory each throws std::bad_alloc and leaves the rows as they
    // were.
    void append(int32_t id, QStringView text);
    // The same within the room already reserved, or false and nothing done where the row
    // would grow a block: a refill appends its new rows this way, with no check of its own
    // per row beyond the room, and never throws.
    bool appendInPlace(int32_t id, QStringView text) noexcept
    {
        const size_t length = static_cast<size_t>(text.size());
        const size_t at = texts_.size();
        if (ids_.size() == ids_.capacity() || starts_.size() == starts_.capacity() ||
            lengths_.size() == lengths_.capacity() || length > texts_.capacity() - at ||
            length > kMostUnits - at)
            return false;
        ids_.push_back(id);
        starts_.push_back(static_cast<uint32_t>(at));
        lengths_.push_back(static_cast<uint32_t>(length));
        // Within the capacity nothing moves. A text from elsewhere is copied in as the block
        // grows, with no zero fill before it; one of these rows' own, which an insert of its
        // own units may not read, stays where it is while it is copied over the grown end.
        const char16_t* const units = text.utf16();
        if (length > 0 && std::less_equal<>()(texts_.data(), units) &&
            std::less<>()(units, texts_.data() + at)) {
            texts_.resize(at + length);
            std::memmove(texts_.data() + at, units, length * sizeof(char16_t));
        } else if (length > 0) {
            texts_.insert(texts_.end(), units, units + length);
        }
        return true;
    }
    void replaceText(size_t row, QStringView text);
    void erase(size_t row);
    // Keeps the first `rows` rows; never throws.
    void truncate(size_t rows) noexcept;
    // Room for `rows` more rows with `units` more text units, so that a refill grows the
    // blocks once. Geometric, as appending grows them: a refill handed over in several
    // parts grows them a few times, not once per part.
    void reserveMore(size_t rows, size_t units);
    // The first `rows` rows, as a list of their own, with room for `moreRows` rows and
    // `moreUnits` text units after them: a copy made to change is grown while it is made.
    ListRows prefix(size_t rows, size_t moreRows = 0, size_t moreUnits = 0) const;
    // The same made in these rows' own blocks, which keep their storage where it has the
    // room: a list copied at every refill reuses the blocks of a copy no view shows any
    // more, not fresh memory each time. `from` is other rows. Without memory it throws
    // std::bad_alloc and leaves these rows empty.
    void assignPrefix(const ListRows& from, size_t rows, size_t moreRows = 0, size_t moreUnits = 0);

private:
    // Text positions are 32 bits: a row costs twelve bytes, not sixteen or more.
    static constexpr size_t kMostUnits = UINT32_MAX;

    // Whether every text lies in row order with nothing between them, so that the rows'
    // texts end where the last one ends. A text replaced by one of another length goes to
    // the end of the block, and leaves units that no row refers to (unused_); once they
    // outnumber the texts in use, the block is written again in row order.
    bool inOrder() const { return ordered_; }
    // The text, or, when it is one of these rows' own, which growing the block would move, a
    // copy of it in `copy`.
    QStringView detached(QStringView text, std::vector<char16_t>* copy) const;
    // Room in the 32-bit text positions for `units` more units; throws std::bad_alloc
    // when even a block in row order has none.
    void makeRoomFor(size_t units);
    void compact();
    void compactWhenWasteful() noexcept;

    std::vector<int32_t> ids_;
    std::vector<uint32_t> starts_; // where each row's text begins in texts_
    std::vector<uint32_t> lengths_;
    std::vector<char16_t> texts_;
    size_t unused_ = 0;
    bool ordered_ = true;
};

// The first rows of a ListRows, read in place: a list model's rows while the ones a refill
// cut from the end are still held (ListViewModel). Valid until the rows change.
class ListRowsPrefix {
public:
    ListRowsPrefix(const ListRows& rows, size_t size) : rows_(&rows), size_(size) {}

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    ListRow operator[](size_t row) const { return (*rows_)[row]; }
    ListRow front() const { return (*rows_)[0]; }
    ListRow back() const { return (*rows_)[size_ - 1]; }
    ListRows::const_iterator begin() const { return {rows_, 0}; }
    ListRows::const_iterator end() const { return {rows_, size_}; }
    int32_t id(size_t row) const { return rows_->id(row); }
    QStringView text(size_t row) const { return rows_->text(row); }

private:
    const ListRows* rows_;
    size_t size_;
};

template <class NextRow>
size_t ListRows::sameRun(size_t first, size_t most, NextRow row) const
{
    const size_t available = first < size() ? std::min(most, size() - first) : 0;
    size_t same = 0;
    int32_t id = 0;
    QStringView text;
    while (same < available) {
        // A stretch of rows whose ids and lengths agree and whose texts lie one after another
        // on both sides: one comparison of memory decides all of them.
        const char16_t* ours = texts_.data() + starts_[first + same];
        const char16_t* theirs = nullptr;
        size_t units = 0;
        size_t stretch = 0;
        while (same + stretch < available && row(same + stretch, &id, &text)) {
            const size_t at = first + same + stretch;
            const size_t length = lengths_[at];
            if (ids_[at] != id || static_cast<size_t>(text.size()) != length)
                break;
            if (length > 0) {
                if (!theirs)
                    theirs = text.utf16(); // the rows before it in the stretch are empty
                if (texts_.data() + starts_[at] != ours + units || text.utf16() != theirs + units)
                    break;
            }
            units += length;
            ++stretch;
        }
        if (stretch > 0 &&
            (units == 0 || std::memcmp(ours, theirs, units * sizeof(char16_t)) == 0)) {
            // The next stretch begins at the row that ended this one.
            same += stretch;
            continue;
        }
        // No stretch, or some text of it differs: row by row, the rows before it are the same.
        while (same < available && row(same, &id, &text) && ids_[first + same] == id &&
               hasText(first + same, text))
            ++same;
        return same;
    }
    return same;
}

} // namespace r13
