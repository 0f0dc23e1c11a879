// The dialog as the manager opens it: layout, title, menu bar, list-view rows and
// selection, the banner's drawing, and what is left when the layout or the object goes.

#include "ManagerDialog.h"

#include <set>
#include <vector>

#include <unistd.h>

namespace r13::test {
namespace {

using r13::DialogModel;
using r13::ListViewModel;
using r13::MenuItem;

TEST_F(SdkDialog, OpensWithTitleMenuListViewAndABannerDrawnOverTheWholeArea)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    DialogModel* model = harness.host().dialogs().top();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model, ModelOf(dialog));
    EXPECT_EQ(model->type, R13_DIALOG_NON_MODAL);
    EXPECT_EQ(model->pluginId, kPluginId);
    EXPECT_EQ(model->subId, 0);
    EXPECT_EQ(model->requestedGeometry, QRect(-1, -1, 500, 500));
    EXPECT_EQ(model->title, QStringLiteral("Plug-in manager"));
    EXPECT_EQ(dialog.layoutCalls, 1);
    EXPECT_EQ(dialog.initCalls, 1);

    ASSERT_EQ(model->menu.menus().size(), 1u);
    const MenuItem& menu = model->menu.menus()[0];
    EXPECT_EQ(menu.text, QStringLiteral("File"));
    ASSERT_EQ(menu.children.size(), 3u);
    EXPECT_EQ(menu.children[0].kind, MenuItem::Kind::Entry);
    EXPECT_EQ(menu.children[0].id, IDM_COMMIT);
    EXPECT_EQ(menu.children[0].text, QStringLiteral("Commit"));
    EXPECT_EQ(menu.children[1].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(menu.children[2].id, IDM_CLOSE);

    ListViewModel* view = model->listView(IDC_ACTIVE_LIST);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->attached);
    EXPECT_TRUE(view->multipleSelection);
    EXPECT_EQ(view->columns, std::vector<int32_t>{kColumnName});

    EXPECT_EQ(dialog.banner.initCalls, 1);
    EXPECT_EQ(dialog.banner.lastLoad, R13_IMAGE_OK);
    EXPECT_EQ(dialog.banner.bitmapPath, Native(joinPath(pluginFolder, "res/banner.tif")));
    const r13::UserAreaModel& area = model->userAreas.at(IDC_BANNER);
    ASSERT_EQ(area.lastDraw.size(), 1u);
    EXPECT_EQ(area.lastDraw[0].destination, QRect(0, 0, 300, 80));
    EXPECT_EQ(area.lastDraw[0].source, QRect(0, 0, 37, 23));
    EXPECT_EQ(area.lastDraw[0].mode, R13_DRAW_SMOOTH);
    EXPECT_EQ(area.lastDraw[0].bitmapWidth, 37);

    // A new size draws the whole picture into the new size, without loading it again.
    harness.host().dialogs().resizeUserArea(*model, IDC_BANNER, 120, 40);
    harness.host().dialogs().drawUserArea(*model, IDC_BANNER);
    const r13::UserAreaModel& resized = model->userAreas.at(IDC_BANNER);
    ASSERT_EQ(resized.lastDraw.size(), 1u);
    EXPECT_EQ(resized.lastDraw[0].destination, QRect(0, 0, 120, 40));
    EXPECT_EQ(resized.lastDraw[0].source, QRect(0, 0, 37, 23));
    EXPECT_EQ(dialog.banner.initCalls, 1);

    // A pressed button reaches Command with its id.
    harness.host().dialogs().sendCommand(*model, IDC_COMMIT);
    EXPECT_EQ(dialog.commands, std::vector<LONG>{IDC_COMMIT});
}

TEST_F(SdkDialog, EveryOpeningBuildsTheLayoutAgainWithOneMenuBar)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    EXPECT_TRUE(dialog.Open()) << "open already: raised";
    EXPECT_EQ(dialog.layoutCalls, 1);
    EXPECT_TRUE(dialog.Close());
    EXPECT_EQ(harness.host().dialogs().top(), nullptr);

    ASSERT_TRUE(dialog.Open());
    DialogModel* model = harness.host().dialogs().top();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(dialog.layoutCalls, 2);
    EXPECT_EQ(dialog.initCalls, 2);
    EXPECT_EQ(dialog.banner.initCalls, 2) << "the picture is loaded at every opening";
    EXPECT_EQ(model->menu.menus().size(), 1u);
    EXPECT_EQ(model->listView(IDC_ACTIVE_LIST)->columns, std::vector<int32_t>{kColumnName});
}

TEST_F(SdkDialog, ListViewRowsFollowSetItemRemoveItemAndDataChanged)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ListViewModel* view = harness.host().dialogs().top()->listView(IDC_ACTIVE_LIST);
    ASSERT_NE(view, nullptr);
    SimpleListView& list = dialog.list;

    const uint64_t generation = view->generation();
    for (LONG id = 0; id < 3; ++id)
        SetRow(list, id, std::string(1, static_cast<char>('A' + id)).c_str());
    list.DataChanged();
    EXPECT_GT(view->generation(), generation);
    EXPECT_EQ(Rows(*view), (RowList{{0, "A"}, {1, "B"}, {2, "C"}}));
    EXPECT_EQ(list.GetItemCount(), 3);

    LONG id = -1;
    BaseContainer data;
    EXPECT_TRUE(list.GetItemLine(1, &id, &data));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(data.GetString(kColumnName), String("B"));
    EXPECT_FALSE(list.GetItemLine(3, &id, nullptr));

    SetRow(list, 1, "Q"); // an id that has a row: replaced in place
    EXPECT_EQ(Rows(*view), (RowList{{0, "A"}, {1, "Q"}, {2, "C"}}));
    EXPECT_TRUE(list.RemoveItem(1));
    EXPECT_EQ(Rows(*view), (RowList{{0, "A"}, {2, "C"}}));
    EXPECT_FALSE(list.RemoveItem(1));

    // A view whose ids are not 0 .. n-1 empties completely when every row is removed by
    // the id the view reports for it, from the last position to the first.
    for (LONG extra : {9, 5})
        SetRow(list, extra, "x");
    ASSERT_EQ(list.GetItemCount(), 4);
    for (LONG line = list.GetItemCount() - 1; line >= 0; --line) {
        LONG rowId = -1;
        ASSERT_TRUE(list.GetItemLine(line, &rowId, nullptr));
        list.RemoveItem(rowId);
    }
    list.DataChanged();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(view->rows().empty());
}

// ------------------------------------------------- rows gathered for one hand-over

// The host's row entries, wrapped to count the calls that reach them one row at a time.
decltype(R13HostTable::list_view_set_item) g_setItem = nullptr;
decltype(R13HostTable::list_view_remove_item) g_removeItem = nullptr;
decltype(R13HostTable::list_view_apply) g_apply = nullptr;
int g_rowCalls = 0;
int g_applyCalls = 0;
std::vector<int32_t> g_applied; // the changes given to each call of list_view_apply
int32_t g_applyAtMost = -1;     // the host "runs out of memory" after this many changes; -1: never

r13_bool CountedSetItem(R13Dialog* dialog, int32_t gadget, int32_t id, const R13Container* data)
{
    ++g_rowCalls;
    return g_setItem(dialog, gadget, id, data);
}

r13_bool CountedRemoveItem(R13Dialog* dialog, int32_t gadget, int32_t id)
{
    ++g_rowCalls;
    return g_removeItem(dialog, gadget, id);
}

int32_t ShortApply(R13Dialog* dialog, int32_t gadget, const R13RowChange* changes, int32_t count,
                   R13IdSink out)
{
    ++g_applyCalls;
    g_applied.push_back(count);
    if (g_applyAtMost >= 0 && count > g_applyAtMost)
        return g_apply(dialog, gadget, changes, g_applyAtMost, R13IdSink{nullptr, nullptr});
    return g_apply(dialog, gadget, changes, count, out);
}

enum class HostKind { WithApply, BeforeApply, ApplyStopsShort };

struct GatherCase {
    const char* name;
    HostKind host;
};

class SdkDialogRowHandOver : public SdkDialog, public ::testing::WithParamInterface<GatherCase> {
protected:
    void WrapTable()
    {
        R13HostTable& table = harness.table();
        g_setItem = table.list_view_set_item;
        g_removeItem = table.list_view_remove_item;
        g_apply = table.list_view_apply;
        g_rowCalls = g_applyCalls = 0;
        g_applied.clear();
        g_applyAtMost = GetParam().host == HostKind::ApplyStopsShort ? 3 : -1;
        table.list_view_set_item = CountedSetItem;
        table.list_view_remove_item = CountedRemoveItem;
        table.list_view_apply = ShortApply;
        if (GetParam().host == HostKind::BeforeApply)
            table.size = R13_HOST_TABLE_FIRST_SIZE; // a host built before the entry
    }
    void TearDown() override
    {
        R13HostTable& table = harness.table();
        table.size = sizeof(R13HostTable);
        table.list_view_set_item = g_setItem;
        table.list_view_remove_item = g_removeItem;
        table.list_view_apply = g_apply;
        SdkDialog::TearDown();
    }
};

// Every read sees every change made before it, whether the changes went to the host at
// once, in one call later, or partly in one call and the rest one by one; and the host's
// rows end as the reads said.
TEST_P(SdkDialogRowHandOver, ReadsSeeEveryEarlierChangeAndTheHostEndsWithTheSameRows)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ListViewModel* view = harness.host().dialogs().top()->listView(IDC_ACTIVE_LIST);
    ASSERT_NE(view, nullptr);
    SimpleListView& list = dialog.list;
    WrapTable();

    for (LONG id = 0; id < 5; ++id)
        SetRow(list, id, std::string(1, static_cast<char>('a' + id)).c_str());
    EXPECT_EQ(list.GetItemCount(), 5) << "rows set and not yet said to have changed";
    LONG id = -1;
    EXPECT_TRUE(list.GetItemLine(4, &id, nullptr));
    EXPECT_EQ(id, 4);
    EXPECT_FALSE(list.GetItemLine(5, &id, nullptr));
    list.DataChanged();
    EXPECT_EQ(Rows(*view), (RowList{{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}}));
    view->setSelectedIds({1, 3, 4});
    const long long live = harness.host().allocator().liveBlocks();

    EXPECT_TRUE(list.RemoveItem(4));
    EXPECT_FALSE(list.RemoveItem(4)) << "a row removed is gone for the next call";
    EXPECT_EQ(list.GetItemCount(), 4);
    {
        AutoAlloc<BaseSelect> selection;
        ASSERT_NE(selection.Get(), nullptr);
        EXPECT_EQ(list.GetSelection(selection), 2) << "the removed row is no longer selected";
        EXPECT_TRUE(selection->IsSelected(1));
        EXPECT_TRUE(selection->IsSelected(3));
    }
    SetRow(list, 7, "h"); // a new row at the end
    SetRow(list, 2, "Q"); // an id that has a row: replaced in place
    BaseContainer data;
    EXPECT_TRUE(list.GetItemLine(2, &id, &data));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(data.GetString(kColumnName), String("Q"));
    EXPECT_TRUE(list.RemoveItem(0)); // not the last row
    EXPECT_EQ(list.GetItemCount(), 4);
    std::vector<LONG> ids;
    for (LONG line = 0; line < list.GetItemCount(); ++line) {
        ASSERT_TRUE(list.GetItemLine(line, &id, nullptr));
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<LONG>{1, 2, 3, 7}));
    list.DataChanged();
    EXPECT_EQ(Rows(*view), (RowList{{1, "b"}, {2, "Q"}, {3, "d"}, {7, "h"}}));

    // A refill as the manager makes it: every row removed from the last, every row set.
    const uint64_t generation = view->generation();
    g_rowCalls = g_applyCalls = 0;
    for (LONG line = list.GetItemCount() - 1; line >= 0; --line) {
        LONG rowId = -1;
        ASSERT_TRUE(list.GetItemLine(line, &rowId, nullptr));
        EXPECT_TRUE(list.RemoveItem(rowId));
    }
    EXPECT_EQ(list.GetItemCount(), 0);
    RowList expected;
    for (LONG row = 0; row < 40; ++row) {
        const std::string name = "folder " + std::to_string(row);
        SetRow(list, row, name.c_str());
        expected.emplace_back(row, name);
    }
    EXPECT_EQ(list.GetItemCount(), 40);
    EXPECT_EQ(view->generation(), generation) << "the view is told only at DataChanged";
    list.DataChanged();
    EXPECT_EQ(Rows(*view), expected);
    EXPECT_GT(view->generation(), generation);
    switch (GetParam().host) {
    case HostKind::WithApply:
        EXPECT_EQ(g_rowCalls, 0) << "no row crossed on its own";
        EXPECT_LE(g_applyCalls, 2) << "the rows as the host held them, then every change";
        break;
    case HostKind::BeforeApply:
        EXPECT_EQ(g_applyCalls, 0) << "an entry beyond the table's size is never called";
        EXPECT_EQ(g_rowCalls, 4 + 40);
        break;
    case HostKind::ApplyStopsShort:
        EXPECT_EQ(g_rowCalls, 4 + 40 - 3) << "what the host did not take goes over row by row";
        break;
    }
    EXPECT_EQ(harness.host().allocator().liveBlocks(), live) << "nothing gathered is left";
}

// A refill of more changes than one hand-over carries: the batch hands the first over when
// it is full and goes on gathering; where the host takes fewer than all of them, the rest and
// every change after them go to the host one by one until the next DataChanged, after which
// the changes are gathered again. The host ends with every row either way.
TEST_P(SdkDialogRowHandOver, ABatchFullInTheMiddleOfARefillHandsOverAndGoesOn)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ListViewModel* view = harness.host().dialogs().top()->listView(IDC_ACTIVE_LIST);
    ASSERT_NE(view, nullptr);
    SimpleListView& list = dialog.list;
    SetRow(list, 0, "first");
    list.DataChanged();
    const long long live = harness.host().allocator().liveBlocks();
    WrapTable();

    constexpr LONG kOneHandOver = 16384; // the changes one call of list_view_apply carries
    constexpr LONG kRows = kOneHandOver + 3000;
    ASSERT_TRUE(list.RemoveItem(0));
    RowList expected;
    for (LONG id = 0; id < kRows; ++id) {
        const std::string name = "row " + std::to_string(id);
        SetRow(list, id, name.c_str());
        expected.emplace_back(id, name);
    }
    EXPECT_EQ(list.GetItemCount(), kRows);
    LONG last = -1;
    EXPECT_TRUE(list.GetItemLine(kRows - 1, &last, nullptr));
    EXPECT_EQ(last, kRows - 1);
    list.DataChanged();
    EXPECT_EQ(Rows(*view), expected);

    switch (GetParam().host) {
    case HostKind::WithApply:
        EXPECT_EQ(g_applied, (std::vector<int32_t>{0, kOneHandOver, kRows + 1 - kOneHandOver}))
            << "the rows as the host held them, a full batch, then the rest";
        EXPECT_EQ(g_rowCalls, 0);
        break;
    case HostKind::BeforeApply:
        EXPECT_TRUE(g_applied.empty());
        EXPECT_EQ(g_rowCalls, 1 + kRows);
        break;
    case HostKind::ApplyStopsShort:
        EXPECT_EQ(g_applied, (std::vector<int32_t>{0, kOneHandOver}))
            << "nothing more is gathered once the host took fewer than all";
        EXPECT_EQ(g_rowCalls, 1 + kRows - 3);
        break;
    }

    // After DataChanged, rows at the end go with a batch again where the host has the entry.
    g_applied.clear();
    g_rowCalls = 0;
    SetRow(list, kRows, "after");
    list.DataChanged();
    expected.emplace_back(kRows, "after");
    EXPECT_EQ(Rows(*view), expected);
    if (GetParam().host == HostKind::BeforeApply) {
        EXPECT_EQ(g_rowCalls, 1);
    } else {
        EXPECT_EQ(g_applied, (std::vector<int32_t>{0, 1}))
            << "the rows as the host held them, then the row set";
        EXPECT_EQ(g_rowCalls, 0);
    }
    EXPECT_EQ(harness.host().allocator().liveBlocks(), live)
        << "nothing is left of the batches but the storage kept for the next";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, SdkDialogRowHandOver,
    ::testing::Values(GatherCase{"WithTheEntry", HostKind::WithApply},
                      GatherCase{"TableEndingBeforeTheEntry", HostKind::BeforeApply},
                      GatherCase{"HostTakingOnlyThreeChanges", HostKind::ApplyStopsShort}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Refills as the manager makes them, every row removed from the last and rows set, each in
// one transfer: the host takes the rows that come back as they were in runs and the others
// one by one, in order, however the two mix; no refilled row stays selected.
TEST_F(SdkDialog, ARefillInOneTransferEndsWithTheRowsSetWhateverCameBack)
{
    const RowList before{{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}};
    const struct {
        const char* name;
        RowList rows;
    } refills[] = {
        {"the same rows", before},
        {"one row more", {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}, {5, "f"}}},
        {"two rows fewer", {{0, "a"}, {1, "b"}, {2, "c"}}},
        {"a text changed in the middle", {{0, "a"}, {1, "b"}, {2, "C"}, {3, "d"}, {4, "e"}}},
        {"the first text changed", {{0, "A"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}}},
        {"ids in another order", {{1, "a"}, {0, "b"}, {2, "c"}, {3, "d"}, {4, "e"}}},
        {"a row moved away", {{0, "a"}, {1, "c"}, {2, "d"}, {3, "e"}}},
        {"none", {}},
    };
    for (const auto& refill : refills) {
        SCOPED_TRACE(refill.name);
        ManagerDialog dialog;
        ASSERT_TRUE(dialog.Open());
        ListViewModel* view = harness.host().dialogs().top()->listView(IDC_ACTIVE_LIST);
        ASSERT_NE(view, nullptr);
        SimpleListView& list = dialog.list;
        for (const auto& [id, name] : before)
            SetRow(list, id, name.c_str());
        list.DataChanged();
        view->setSelectedIds({1, 4});

        for (LONG line = list.GetItemCount() - 1; line >= 0; --line) {
            LONG id = -1;
            ASSERT_TRUE(list.GetItemLine(line, &id, nullptr));
            ASSERT_TRUE(list.RemoveItem(id));
        }
        for (const auto& [id, name] : refill.rows)
            SetRow(list, id, name.c_str());
        EXPECT_EQ(list.GetItemCount(), static_cast<LONG>(refill.rows.size()));
        list.DataChanged();

        EXPECT_EQ(Rows(*view), refill.rows);
        EXPECT_TRUE(view->selectionInRowOrder().empty()) << "a removed row leaves the selection";
        for (LONG line = 0; line < list.GetItemCount(); ++line) {
            LONG id = -1;
            ASSERT_TRUE(list.GetItemLine(line, &id, nullptr));
            EXPECT_EQ(id, refill.rows[static_cast<size_t>(line)].first);
        }
    }
}

// Memory for the gathered rows that cannot be had, at any one of its allocations: the rows
// go to the host one by one, and the host ends with every row.
TEST_F(SdkDialog, ARefillWhoseGatheringRunsOutOfMemoryStillSetsEveryRow)
{
    for (long long failing = 1; failing <= 12; ++failing) {
        SCOPED_TRACE(failing);
        ManagerDialog dialog;
        ASSERT_TRUE(dialog.Open());
        ListViewModel* view = harness.host().dialogs().top()->listView(IDC_ACTIVE_LIST);
        ASSERT_NE(view, nullptr);
        for (LONG id = 0; id < 3; ++id)
            SetRow(dialog.list, id, "old");
        dialog.list.DataChanged();
        harness.host().allocator().failAt(failing);
        for (LONG line = dialog.list.GetItemCount() - 1; line >= 0; --line) {
            LONG id = -1;
            if (dialog.list.GetItemLine(line, &id, nullptr))
                dialog.list.RemoveItem(id);
        }
        RowList expected;
        for (LONG id = 0; id < 300; ++id) {
            SetRow(dialog.list, id, std::to_string(id).c_str());
            expected.emplace_back(id, std::to_string(id));
        }
        dialog.list.DataChanged();
        harness.host().allocator().failAt(0);
        EXPECT_EQ(Rows(*view), expected);
        EXPECT_EQ(dialog.list.GetItemCount(), 300);
    }
}

r13_bool RefuseText(R13Container*, int32_t, const uint16_t*, int32_t)
{
    return 0;
}

// A container's one text waits on the SDK's side until a call needs it in the host. When the
// host then refuses it, that call fails rather than going on with a container lacking the
// text, and the text stays waiting for the next call.
TEST_F(SdkDialog, AKeptTextTheHostRefusesFailsTheCallThatNeedsIt)
{
    auto& setString = harness.table().container_set_string;
    const auto hostSetString = setString;
    BaseContainer data;
    ASSERT_TRUE(data.SetString(kColumnName, String("kept")));
    setString = RefuseText;
    EXPECT_EQ(data.GetHandle(), nullptr);
    EXPECT_EQ(data.GetString(kColumnName, String("none")), String("none"));
    EXPECT_FALSE(data.SetLong(1, 2));

    // A row that cannot go with the rows gathered for the host (its id is below theirs)
    // needs the host container.
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    setString = hostSetString;
    SetRow(dialog.list, 5, "five");
    setString = RefuseText;
    EXPECT_FALSE(dialog.list.SetItem(2, data));
    dialog.list.DataChanged();
    EXPECT_EQ(dialog.list.GetItemCount(), 1);

    setString = hostSetString;
    EXPECT_NE(data.GetHandle(), nullptr);
    EXPECT_EQ(data.GetString(kColumnName), String("kept"));
    EXPECT_TRUE(dialog.list.SetItem(2, data));
    EXPECT_EQ(dialog.list.GetItemCount(), 2);
}

// A text the caller gives up is moved into the container where a copy would be kept, and
// goes to the host whole where a copy would go: the container then reads as if copied.
TEST_F(SdkDialog, ATextGivenUpReadsAsACopiedOne)
{
    BaseContainer data;
    ASSERT_TRUE(data.SetString(kColumnName, String("a name longer than the local room")));
    ASSERT_TRUE(data.SetString(kColumnName + 1, String("second"))); // not the one kept text
    ASSERT_TRUE(data.SetLong(kColumnName + 2, 7));
    String given("given up");
    ASSERT_TRUE(data.SetString(kColumnName + 3, std::move(given))); // beside other values
    EXPECT_EQ(data.GetString(kColumnName), String("a name longer than the local room"));
    EXPECT_EQ(data.GetString(kColumnName + 1), String("second"));
    EXPECT_EQ(data.GetLong(kColumnName + 2), 7);
    EXPECT_EQ(data.GetString(kColumnName + 3), String("given up"));

    BaseContainer row;
    ASSERT_TRUE(row.SetString(kColumnName, String("first")));
    ASSERT_TRUE(row.SetString(kColumnName, String("replaced")));
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ASSERT_TRUE(dialog.list.SetItem(0, row));
    dialog.list.DataChanged();
    ListViewModel* view = harness.host().dialogs().top()->listView(IDC_ACTIVE_LIST);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Rows(*view), (RowList{{0, "replaced"}}));
}

TEST_F(SdkDialog, GetSelectionFillsASelectionSetWithTheSelectedIds)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ListViewModel* view = harness.host().dialogs().top()->listView(IDC_ACTIVE_LIST);
    ASSERT_NE(view, nullptr);
    for (LONG id = 0; id < 4; ++id)
        SetRow(dialog.list, id, "row");
    dialog.list.DataChanged(); // the rows are the host's from here on
    view->setSelectedIds({0, 2});
    const long long before = harness.host().allocator().liveBlocks();

    {
        AutoAlloc<BaseSelect> selection;
        ASSERT_NE(selection.Get(), nullptr);
        selection->Select(3); // GetSelection starts from an empty set
        EXPECT_EQ(dialog.list.GetSelection(selection), 2);
        for (LONG id = 0; id < 4; ++id)
            EXPECT_EQ(selection->IsSelected(id), id == 0 || id == 2 ? TRUE : FALSE) << id;

        view->setSelectedIds({});
        EXPECT_EQ(dialog.list.GetSelection(selection), 0);
        EXPECT_FALSE(selection->IsSelected(0));

        view->setSelectedIds({1, 3});
        harness.host().allocator().failFrom(1);
        EXPECT_EQ(dialog.list.GetSelection(selection), 0) << "no memory: nothing, and no crash";
        EXPECT_FALSE(selection->IsSelected(1));
        harness.host().allocator().failFrom(0);
    }
    EXPECT_EQ(dialog.list.GetSelection(nullptr), 0);
    EXPECT_EQ(harness.host().allocator().liveBlocks(), before);
}

decltype(R13HostTable::list_view_selection) g_selection = nullptr;
decltype(R13HostTable::list_view_item_count) g_itemCount = nullptr;
int g_selectionCalls = 0;
int32_t g_countShort = 0; // the rows the host counts fewer than it has

int32_t CountedSelection(R13Dialog* dialog, int32_t gadget, int32_t* ids, int32_t capacity)
{
    ++g_selectionCalls;
    return g_selection(dialog, gadget, ids, capacity);
}

int32_t ShortCount(R13Dialog* dialog, int32_t gadget)
{
    return g_itemCount(dialog, gadget) - g_countShort;
}

// The host builds the selection in row order for every call: the SDK asks once, with room
// for every row, and again, with room for all, only when the host reports more selected
// than there was room for.
TEST_F(SdkDialog, GetSelectionAsksTheHostOnceWithRoomForEveryRow)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ListViewModel* view = harness.host().dialogs().top()->listView(IDC_ACTIVE_LIST);
    ASSERT_NE(view, nullptr);
    for (LONG id = 0; id < 6; ++id)
        SetRow(dialog.list, id, "row");
    dialog.list.DataChanged();
    R13HostTable& table = harness.table();
    g_selection = table.list_view_selection;
    g_itemCount = table.list_view_item_count;
    table.list_view_selection = CountedSelection;
    table.list_view_item_count = ShortCount;
    struct Cut {
        int32_t countShort;
        std::vector<int32_t> selected;
        int calls;
    };
    const Cut cases[] = {
        {0, {0, 2, 5}, 1},          // room for every row: one call
        {0, {0, 1, 2, 3, 4, 5}, 1}, // every row selected
        {0, {}, 1},                 // none selected
        {4, {0, 2, 5}, 2},          // a host that counts two rows: more selected, asked again
        {6, {1, 4}, 2},             // a host that counts none
    };
    for (const Cut& c : cases) {
        g_countShort = c.countShort;
        g_selectionCalls = 0;
        view->setSelectedIds(std::set<int32_t>(c.selected.begin(), c.selected.end()));
        AutoAlloc<BaseSelect> selection;
        ASSERT_NE(selection.Get(), nullptr);
        EXPECT_EQ(dialog.list.GetSelection(selection), static_cast<LONG>(c.selected.size()));
        std::vector<int32_t> got;
        for (LONG at = 0; at < selection->GetCount(); ++at)
            got.push_back(selection->GetId(at));
        EXPECT_EQ(got, c.selected) << c.countShort;
        EXPECT_EQ(g_selectionCalls, c.calls) << c.countShort;
    }
    table.list_view_selection = g_selection;
    table.list_view_item_count = g_itemCount;
}

TEST_F(SdkDialog, ALayoutThatCannotBeLoadedKeepsTheDialogClosed)
{
    ASSERT_EQ(::unlink(joinPath(pluginFolder, "res/dialogs/DLG_VRN.ui").c_str()), 0);
    ManagerDialog dialog;
    const int before = harness.lines().size();
    EXPECT_FALSE(dialog.Open());
    EXPECT_EQ(dialog.layoutCalls, 1);
    EXPECT_EQ(dialog.initCalls, 0) << "InitValues follows only a successful CreateLayout";
    EXPECT_EQ(harness.host().dialogs().top(), nullptr);
    DialogModel* model = ModelOf(dialog);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->isOpen);
    const QStringList printed = harness.linesFrom(before);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("DLG_VRN.ui"))) << printed[0].toStdString();
}

TEST_F(SdkDialog, ADialogObjectDestroyedWhileOpenLeavesNoHostDialog)
{
    void* area = nullptr;
    {
        ManagerDialog dialog;
        ASSERT_TRUE(dialog.Open());
        area = static_cast<GeUserArea*>(&dialog.banner);
        ASSERT_NE(harness.host().dialogs().userArea(area), nullptr);
    }
    EXPECT_TRUE(harness.host().dialogs().empty());
    EXPECT_EQ(harness.host().dialogs().top(), nullptr);
    EXPECT_EQ(harness.host().dialogs().userArea(area), nullptr);
    EXPECT_EQ(harness.host().allocator().liveBlocks(), baseline);
}

TEST_F(SdkDialog, AUserAreaDestroyedBeforeItsDialogIsUnbound)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    DialogModel* model = harness.host().dialogs().top();
    ASSERT_NE(model, nullptr);
    void* area = nullptr;
    {
        Banner other;
        ASSERT_TRUE(dialog.AttachUserArea(other, IDC_BANNER, USERAREAFLAGS_0));
        area = static_cast<GeUserArea*>(&other);
        EXPECT_EQ(model->userAreas.at(IDC_BANNER).object, area);
    }
    EXPECT_EQ(harness.host().dialogs().userArea(area), nullptr);
    EXPECT_EQ(model->userAreas.at(IDC_BANNER).object, nullptr);
    harness.host().dialogs().drawUserArea(*model, IDC_BANNER); // must not reach the destroyed area
}

} // namespace
} // namespace r13::test
