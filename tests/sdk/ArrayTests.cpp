// GeAutoDynamicArray<Filename> as the catalogue uses it, BaseSelect as the staging moves
// use it, and both when the host's allocator refuses memory.

#include "SdkFixture.h"

#include <vector>

namespace r13::test {
namespace {

class SdkArray : public SdkFixture {
protected:
    std::vector<std::string> Contents(const GeAutoDynamicArray<Filename>& array) const
    {
        std::vector<std::string> names;
        for (LONG i = 0; i < array.GetCount(); ++i)
            names.push_back(array[i].GetNative());
        return names;
    }
    r13::Allocator& allocator() { return harness.host().allocator(); }
};

using Names = std::vector<std::string>;

TEST_F(SdkArray, WritingAtTheCountAppendsAndPushCopies)
{
    GeAutoDynamicArray<Filename> folders;
    LONG count = 0;
    for (const char* name : {"P", "Q", "R"}) {
        folders[count] = Filename::FromNative(name); // the scan's way of appending
        ++count;
        EXPECT_EQ(folders.GetCount(), count);
    }
    EXPECT_TRUE(folders.Push(Filename::FromNative("S")));
    EXPECT_TRUE(folders.Push(folders[0])) << "an element of the array itself";
    EXPECT_EQ(Contents(folders), (Names{"P", "Q", "R", "S", "P"}));
    // Past the first growth of the storage the elements are still intact.
    for (int i = 0; i < 20; ++i)
        folders[folders.GetCount()] = Filename::FromNative(std::to_string(i));
    EXPECT_EQ(folders.GetCount(), 25);
    EXPECT_EQ(folders[3].GetNative(), "S");
    EXPECT_EQ(folders[24].GetNative(), "19");
}

TEST_F(SdkArray, RemoveKeepsTheOrderAndFreeArrayEmpties)
{
    const long long before = allocator().liveBlocks();
    {
        GeAutoDynamicArray<Filename> folders;
        for (const char* name : {"P", "Q", "R", "S"})
            folders.Push(Filename::FromNative(name));
        EXPECT_TRUE(folders.Remove(1, 1));
        EXPECT_EQ(Contents(folders), (Names{"P", "R", "S"}));

        // The staging moves' remove pass: from the end, so the indices still to come keep
        // meaning the entries the selection meant. Removing 0 and 2 of P, Q, R, S leaves Q, S.
        folders.FreeArray();
        for (const char* name : {"P", "Q", "R", "S"})
            folders.Push(Filename::FromNative(name));
        for (LONG i = folders.GetCount() - 1; i >= 0; --i) {
            if (i == 0 || i == 2)
                folders.Remove(i, 1);
        }
        EXPECT_EQ(Contents(folders), (Names{"Q", "S"}));

        folders.FreeArray();
        EXPECT_EQ(folders.GetCount(), 0);
        EXPECT_EQ(allocator().liveBlocks(), before) << "FreeArray gives the storage back";
        folders[0] = Filename::FromNative("again");
        EXPECT_EQ(Contents(folders), (Names{"again"}));
    }
    EXPECT_EQ(allocator().liveBlocks(), before);
}

TEST_F(SdkArray, AFailedGrowthChangesNothingAndLeaksNothing)
{
    const long long before = allocator().liveBlocks();
    {
        GeAutoDynamicArray<Filename> folders;
        allocator().failFrom(1);
        EXPECT_FALSE(folders.Push(Filename::FromNative("P")));
        folders[0] = Filename::FromNative("dropped"); // the write goes nowhere
        EXPECT_EQ(folders.GetCount(), 0);

        allocator().failFrom(0);
        for (const char* name : {"P", "Q", "R", "S"})
            ASSERT_TRUE(folders.Push(Filename::FromNative(name)));
        // The storage is full at four; the fifth needs memory.
        allocator().failAt(1);
        EXPECT_FALSE(folders.Push(Filename::FromNative("T")));
        EXPECT_EQ(Contents(folders), (Names{"P", "Q", "R", "S"}));
        allocator().failAt(1);
        folders[folders.GetCount()] = Filename::FromNative("T");
        EXPECT_EQ(Contents(folders), (Names{"P", "Q", "R", "S"}));
        EXPECT_TRUE(folders.Push(Filename::FromNative("T"))) << "memory is back";
        EXPECT_EQ(Contents(folders), (Names{"P", "Q", "R", "S", "T"}));
    }
    EXPECT_EQ(allocator().liveBlocks(), before);
    EXPECT_EQ(allocator().strayReleases(), 0);
}

// The staging moves hand each folder from one array to the other by move: the path goes
// over whole, in order, and the place it left is empty, also through a growth of the
// storage and for an element of the array itself.
TEST_F(SdkArray, PushByMoveHandsThePathOverAndKeepsItWhenThereIsNoRoom)
{
    GeAutoDynamicArray<Filename> source;
    GeAutoDynamicArray<Filename> target;
    const Names paths{"/plugins/A", "/plugins/Vendor/B", "/plugins/a rather long folder name C",
                      "/plugins/D", "/plugins/E"};
    for (const std::string& path : paths)
        ASSERT_TRUE(source.Push(Filename::FromNative(path)));
    // Five pushes into an empty array: a growth at the first and at the fifth.
    for (LONG i = 0; i < source.GetCount(); ++i)
        ASSERT_TRUE(target.Push(std::move(source[i])));
    EXPECT_EQ(Contents(target), paths);
    EXPECT_EQ(Contents(source), (Names(paths.size(), ""))) << "every place left empty";
    for (LONG i = 0; i < source.GetCount(); ++i)
        EXPECT_FALSE(source[i].Content()) << i;

    // An element of the array itself, moved to its end while the storage grows.
    GeAutoDynamicArray<Filename> folders;
    for (const char* path : {"/p/P", "/p/Q", "/p/R", "/p/S"})
        ASSERT_TRUE(folders.Push(Filename::FromNative(path)));
    ASSERT_TRUE(folders.Push(std::move(folders[1])));
    EXPECT_EQ(Contents(folders), (Names{"/p/P", "", "/p/R", "/p/S", "/p/Q"}));

    // No room (the storage, grown to ten places at the fifth, is full and cannot grow):
    // the element stays where it was, whole.
    Filename kept = Filename::FromNative("/p/kept.cdl64");
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(folders.Push(Filename::FromNative("/p/x")));
    ASSERT_EQ(folders.GetCount(), 10);
    allocator().failAt(1);
    EXPECT_FALSE(folders.Push(std::move(kept)));
    EXPECT_EQ(kept.GetNative(), "/p/kept.cdl64");
    EXPECT_TRUE(kept.CheckSuffix(String("cdl64")));
    EXPECT_EQ(folders.GetCount(), 10);
    EXPECT_TRUE(folders.Push(std::move(kept))) << "memory is back";
    EXPECT_EQ(folders[10].GetNative(), "/p/kept.cdl64");
    EXPECT_FALSE(kept.Content());
}

// "Deactivate all" into an empty list hands the whole array over: each array keeps what it
// took, grows on from there and gives back only its own storage.
TEST_F(SdkArray, SwapHandsTheStorageOverWhole)
{
    const long long before = allocator().liveBlocks();
    {
        GeAutoDynamicArray<Filename> active;
        GeAutoDynamicArray<Filename> inactive;
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(active.Push(Filename::FromNative("/p/" + std::to_string(i))));
        ASSERT_TRUE(inactive.Push(Filename::FromNative("/p/old")));
        const long long blocks = allocator().liveBlocks();
        inactive.Swap(active);
        EXPECT_EQ(allocator().liveBlocks(), blocks) << "nothing allocated or freed";
        EXPECT_EQ(Contents(inactive), (Names{"/p/0", "/p/1", "/p/2", "/p/3", "/p/4", "/p/5"}));
        EXPECT_EQ(Contents(active), (Names{"/p/old"}));
        for (int i = 6; i < 12; ++i)
            ASSERT_TRUE(inactive.Push(Filename::FromNative("/p/" + std::to_string(i))));
        EXPECT_EQ(inactive.GetCount(), 12);
        EXPECT_EQ(inactive[11].GetNative(), "/p/11");
        active.FreeArray();
        EXPECT_EQ(inactive[0].GetNative(), "/p/0") << "the other's storage is its own";
    }
    EXPECT_EQ(allocator().liveBlocks(), before);
    EXPECT_EQ(allocator().strayReleases(), 0);
}

TEST_F(SdkArray, ASelectionSetAnswersByIdAndIsNullWithoutMemory)
{
    const long long before = allocator().liveBlocks();
    {
        AutoAlloc<BaseSelect> selection;
        ASSERT_NE(selection.Get(), nullptr);
        // Ids past the last one, before it, and again.
        for (LONG id : {7, 2, 0, 2, 9, 9, 8})
            EXPECT_TRUE(selection->Select(id));
        for (LONG id : {0, 2, 7, 8, 9})
            EXPECT_TRUE(selection->IsSelected(id)) << id;
        for (LONG id : {-1, 1, 3, 10})
            EXPECT_FALSE(selection->IsSelected(id)) << id;
        std::vector<LONG> ascending;
        for (LONG i = 0; i < selection->GetCount(); ++i)
            ascending.push_back(selection->GetId(i));
        EXPECT_EQ(ascending, (std::vector<LONG>{0, 2, 7, 8, 9}));
    }
    allocator().failFrom(1);
    {
        AutoAlloc<BaseSelect> selection;
        EXPECT_EQ(selection.Get(), nullptr);
    }
    allocator().failFrom(0);
    EXPECT_EQ(allocator().liveBlocks(), before);
}

} // namespace
} // namespace r13::test
