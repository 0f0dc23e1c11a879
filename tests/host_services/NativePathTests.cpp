/*
 * Checks joining a folder and a name, and splitting a path into last element and parent, from
 * tables of plain strings without touching the disk.
 */
#include "core/common/NativePath.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

struct JoinCase {
    const char* folder;
    const char* name;
    const char* joined;
};

TEST(NativePath, JoinPutsExactlyOneSeparator)
{
    // Extra slashes at the seam collapse to one, the root keeps its own, and an empty side adds
    // none.
    const JoinCase cases[] = {
        {"a", "b", "a/b"},
        {"a/", "b", "a/b"},
        {"a//", "/b", "a/b"},
        {"/", "b", "/b"},
        {"", "b", "b"},
        {"a", "", "a"},
        {"/x/y", "z.cdl64", "/x/y/z.cdl64"},
        {"a", "\xff\xfe", "a/\xff\xfe"},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(r13::joinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

struct SplitCase {
    const char* path;
    const char* last;
    const char* parent;
};

TEST(NativePath, LastElementAndParent)
{
    // After a trailing slash the last element is empty, so "a/b/" splits into "" and "a/b".
    const SplitCase cases[] = {
        {"a/b", "b", "a"},
        {"/a", "a", "/"},
        {"a", "a", ""},
        {"/", "", "/"},
        {"a/b/", "", "a/b"},
        {"a//b", "b", "a"},
        {"/p.d/x.cdl64", "x.cdl64", "/p.d"},
        {"d/\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "d"},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(r13::lastElement(c.path), c.last) << c.path;
        EXPECT_EQ(r13::parentPath(c.path), c.parent) << c.path;
    }
}

} // namespace
} // namespace r13::test
