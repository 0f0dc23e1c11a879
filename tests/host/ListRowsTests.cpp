// The rows' one block of texts: whatever the changes, every row reads back as a plain list
// of strings would, and a refill's comparison of runs answers what comparing row by row
// answers.

#include "core/dialogs/ListRows.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace r13::test {
namespace {

using Plain = std::vector<std::pair<int32_t, std::u16string>>;

QStringView viewOf(const std::u16string& text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

void expectSame(const ListRows& rows, const Plain& plain)
{
    ASSERT_EQ(rows.size(), plain.size());
    size_t units = 0;
    size_t row = 0;
    for (const ListRow shown : rows) {
        EXPECT_EQ(shown.id, plain[row].first) << row;
        EXPECT_EQ(shown.text, viewOf(plain[row].second)) << row;
        EXPECT_EQ(rows.id(row), plain[row].first);
        units += plain[row].second.size();
        ++row;
    }
    EXPECT_EQ(row, plain.size());
    EXPECT_EQ(rows.unitsOf(0, rows.size()), units);
}

// How many rows from `first` on have the ids and texts of `given`, row by row.
size_t sameByRow(const ListRows& rows, size_t first, const Plain& given)
{
    size_t same = 0;
    while (first + same < rows.size() && same < given.size() &&
           rows.id(first + same) == given[same].first &&
           rows.text(first + same) == viewOf(given[same].second))
        ++same;
    return same;
}

// The given rows' texts one after another in one block, as a module hands a refill over.
struct Handed {
    std::vector<int32_t> ids;
    std::u16string block;
    std::vector<std::pair<size_t, size_t>> texts; // start, length

    explicit Handed(const Plain& rows)
    {
        for (const auto& [id, text] : rows) {
            ids.push_back(id);
            texts.emplace_back(block.size(), text.size());
            block += text;
        }
    }
    auto next() const
    {
        return [this](size_t i, int32_t* id, QStringView* text) {
            *id = ids[i];
            *text =
                QStringView(block.data() + texts[i].first, static_cast<qsizetype>(texts[i].second));
            return true;
        };
    }
};

std::u16string textOf(std::mt19937& random)
{
    // Mostly names of a folder's length; now and then none, or one long enough to leave
    // many units unused when it is replaced.
    const int kind = static_cast<int>(random() % 10);
    const size_t length = kind == 0 ? 0 : kind == 1 ? 300 + random() % 700 : 1 + random() % 30;
    std::u16string text;
    for (size_t i = 0; i < length; ++i)
        text.push_back(static_cast<char16_t>(u'a' + random() % 3)); // few letters: near misses
    if (kind == 2 && !text.empty())
        text[0] = u'\u00e9';
    return text;
}

TEST(ListRows, ReadBackAsAPlainListThroughEveryChange)
{
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ListRows rows;
        Plain plain;
        for (int step = 0; step < 3000; ++step) {
            const int what = static_cast<int>(random() % 100);
            if (what < 40 || plain.empty()) {
                const int32_t id = static_cast<int32_t>(random() % 1000) - 100;
                const std::u16string text = textOf(random);
                rows.append(id, viewOf(text));
                plain.emplace_back(id, text);
            } else if (what < 70) {
                const size_t row = random() % plain.size();
                const std::u16string text = textOf(random);
                rows.replaceText(row, viewOf(text));
                plain[row].second = text;
            } else if (what < 85) {
                const size_t row = random() % plain.size();
                rows.erase(row);
                plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(row));
            } else if (what < 90) {
                const size_t kept = random() % (plain.size() + 1);
                rows.truncate(kept);
                plain.resize(kept);
            } else if (what < 93) {
                // A row's own text, set on another row or on a new one: the block may move
                // while it is read.
                const size_t from = random() % plain.size();
                const std::u16string text = plain[from].second;
                if (random() % 2 == 0) {
                    rows.append(7, rows.text(from));
                    plain.emplace_back(7, text);
                } else {
                    const size_t row = random() % plain.size();
                    rows.replaceText(row, rows.text(from));
                    plain[row].second = text;
                }
            } else if (what < 96) {
                const size_t kept = random() % (plain.size() + 1);
                const ListRows copy = rows.prefix(kept);
                expectSame(copy,
                           Plain(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(kept)));
            } else {
                // A refill from some row on: the same rows, with a text or an id changed
                // now and then, compared as runs and row by row.
                const size_t first = random() % plain.size();
                Plain given(plain.begin() + static_cast<std::ptrdiff_t>(first), plain.end());
                if (!given.empty() && random() % 2 == 0) {
                    auto& changed = given[random() % given.size()];
                    if (random() % 2 == 0)
                        changed.first += 1;
                    else
                        changed.second += u'a';
                }
                const Handed handed(given);
                EXPECT_EQ(rows.sameRun(first, given.size(), handed.next()),
                          sameByRow(rows, first, given));
            }
            expectSame(rows, plain);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// The refill cases that decide a run of rows at once, each against the rows a, bb, "",
// ccc, dd set in order (texts one after another), or set with qq in place of bb and then
// bb twice replaced: out of order, qq still in the block where bb was.
TEST(ListRows, ARunOfRowsIsComparedAsRowByRow)
{
    const Plain before{{0, u"a"}, {1, u"bb"}, {2, u""}, {3, u"ccc"}, {4, u"dd"}};
    struct Case {
        const char* name;
        Plain given;
        size_t most;
        size_t same;
    };
    const std::vector<Case> cases{
        {"the same rows", before, 5, 5},
        {"fewer asked for", before, 3, 3},
        {"more given than there are",
         {{0, u"a"}, {1, u"bb"}, {2, u""}, {3, u"ccc"}, {4, u"dd"}, {5, u"e"}},
         6,
         5},
        {"the last text differs", {{0, u"a"}, {1, u"bb"}, {2, u""}, {3, u"ccc"}, {4, u"dx"}}, 5, 4},
        {"a middle text differs, same length",
         {{0, u"a"}, {1, u"bx"}, {2, u""}, {3, u"ccc"}, {4, u"dd"}},
         5,
         1},
        {"units move between two rows",
         {{0, u"ab"}, {1, u"b"}, {2, u""}, {3, u"ccc"}, {4, u"dd"}},
         5,
         0},
        {"an id differs", {{0, u"a"}, {1, u"bb"}, {9, u""}, {3, u"ccc"}, {4, u"dd"}}, 5, 2},
        {"an empty text given text",
         {{0, u"a"}, {1, u"bb"}, {2, u"x"}, {3, u"ccc"}, {4, u"dd"}},
         5,
         2},
        {"a text the row had before",
         {{0, u"a"}, {1, u"qq"}, {2, u""}, {3, u"ccc"}, {4, u"dd"}},
         5,
         1},
        {"nothing asked for", before, 0, 0},
    };
    for (const bool replaced : {false, true}) {
        ListRows rows;
        for (const auto& [id, text] : before)
            rows.append(id, replaced && id == 1 ? QStringView(u"qq") : viewOf(text));
        if (replaced) {
            rows.replaceText(1, u"xyz");
            rows.replaceText(1, u"bb");
        }
        expectSame(rows, before);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (replaced ? ", rows out of order" : ""));
            const Handed handed(c.given);
            EXPECT_EQ(rows.sameRun(0, c.most, handed.next()), c.same);
            // The same texts, each in a string of its own, as a module that does not lay its
            // texts one after another hands them over.
            std::vector<QString> own;
            for (const auto& row : c.given)
                own.push_back(QString::fromStdU16String(row.second));
            EXPECT_EQ(rows.sameRun(0, c.most,
                                   [&](size_t i, int32_t* id, QStringView* text) {
                                       *id = c.given[i].first;
                                       *text = own[i];
                                       return true;
                                   }),
                      c.same);
        }
        // A step that answers false ends the run there.
        const Handed handed(before);
        const auto next = handed.next();
        EXPECT_EQ(rows.sameRun(0, 5,
                               [&](size_t i, int32_t* id, QStringView* text) {
                                   return i < 3 && next(i, id, text);
                               }),
                  3u);
        EXPECT_EQ(rows.sameRun(2, 3, handed.next()), 0u) << "row 2 is not row 0";
        EXPECT_EQ(rows.sameRun(5, 1, handed.next()), 0u) << "no rows from the end on";
    }
}

} // namespace
} // namespace r13::test
