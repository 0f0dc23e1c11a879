// The Windows test host's table: every entry of r13_abi.h's table is filled. An entry the
// host forgets stays null, and a module that calls it crashes, or does without it where it
// looks first; nothing else would say which entry it was.

#include "TestHost.h"
#include "WindowsTree.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace r13::test {
namespace {

// Notes `name` in `empty` when it is a function of the table and the table leaves it null;
// a field of another struct, or one that is not a function (version, size), is not looked at.
template <class Struct, class Field>
void noteEmpty([[maybe_unused]] const R13HostTable& table, [[maybe_unused]] const char* name,
               [[maybe_unused]] Field Struct::*field,
               [[maybe_unused]] std::vector<std::string>& empty)
{
    if constexpr (std::is_same_v<Struct, R13HostTable> && std::is_pointer_v<Field>) {
        if (!(table.*field))
            empty.push_back(name);
    }
}

// The table's entries that are null, in the table's order. Every field comes from
// tests/abi/AbiLayout.h, the one table of the header's fields, which the test abi_layout
// holds to the header: an entry appended to the header is looked at here without a word.
std::vector<std::string> emptyEntries(const R13HostTable& table)
{
    std::vector<std::string> empty;
#define R13_LAYOUT_STRUCT(type, size64, align64, size32, align32)
#define R13_LAYOUT_FIRST(type, field) noteEmpty(table, #field, &type::field, empty);
#define R13_LAYOUT_FIELD(type, field, previous, offset64, offset32)                                \
    noteEmpty(table, #field, &type::field, empty);
#define R13_LAYOUT_LAST(type, field)
#include "abi/AbiLayout.h"
#undef R13_LAYOUT_STRUCT
#undef R13_LAYOUT_FIRST
#undef R13_LAYOUT_FIELD
#undef R13_LAYOUT_LAST
    return empty;
}

TEST(WindowsTestHostTable, FillsEveryEntryOfTheHeadersTable)
{
    WindowsTree tree;
    TestHost host(tree.startup(), tree.user());
    EXPECT_EQ(host.table().size, sizeof(R13HostTable));
    EXPECT_EQ(emptyEntries(host.table()), std::vector<std::string>())
        << "the test host leaves these entries of r13_abi.h's table null";
}

} // namespace
} // namespace r13::test
