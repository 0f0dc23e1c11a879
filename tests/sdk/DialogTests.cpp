// The dialog as the manager opens it: layout, title, menu bar, list-view rows and
// selection, the banner's drawing, and what is left when the layout or the object goes.

#include "ManagerDialog.h"

#include <unistd.h>

namespace sdk_test {
namespace {

using r13::DialogModel;
using r13::ListViewModel;
using r13::MenuItem;

TEST_F(SdkDialog, OpensWithTitleMenuListViewAndABannerDrawnOverTheWholeArea)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    DialogModel* model = harness.host().topDialog();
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
    EXPECT_EQ(area.lastDraw[0].mode, 1);
    EXPECT_EQ(area.lastDraw[0].bitmapWidth, 37);

    // A new size draws the whole picture into the new size, without loading it again.
    harness.host().resizeUserArea(*model, IDC_BANNER, 120, 40);
    harness.host().drawUserArea(*model, IDC_BANNER);
    const r13::UserAreaModel& resized = model->userAreas.at(IDC_BANNER);
    ASSERT_EQ(resized.lastDraw.size(), 1u);
    EXPECT_EQ(resized.lastDraw[0].destination, QRect(0, 0, 120, 40));
    EXPECT_EQ(resized.lastDraw[0].source, QRect(0, 0, 37, 23));
    EXPECT_EQ(dialog.banner.initCalls, 1);

    // A pressed button reaches Command with its id.
    harness.host().sendCommand(*model, IDC_COMMIT);
    EXPECT_EQ(dialog.commands, std::vector<LONG>{IDC_COMMIT});
}

TEST_F(SdkDialog, EveryOpeningBuildsTheLayoutAgainWithOneMenuBar)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    EXPECT_TRUE(dialog.Open()) << "open already: raised";
    EXPECT_EQ(dialog.layoutCalls, 1);
    EXPECT_TRUE(dialog.Close());
    EXPECT_EQ(harness.host().topDialog(), nullptr);

    ASSERT_TRUE(dialog.Open());
    DialogModel* model = harness.host().topDialog();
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
    ListViewModel* view = harness.host().topDialog()->listView(IDC_ACTIVE_LIST);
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

TEST_F(SdkDialog, GetSelectionFillsASelectionSetWithTheSelectedIds)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ListViewModel* view = harness.host().topDialog()->listView(IDC_ACTIVE_LIST);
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

TEST_F(SdkDialog, ALayoutThatCannotBeLoadedKeepsTheDialogClosed)
{
    ASSERT_EQ(::unlink(joinPath(pluginFolder, "res/dialogs/DLG_VRN.ui").c_str()), 0);
    ManagerDialog dialog;
    const int before = harness.lines().size();
    EXPECT_FALSE(dialog.Open());
    EXPECT_EQ(dialog.layoutCalls, 1);
    EXPECT_EQ(dialog.initCalls, 0) << "InitValues follows only a successful CreateLayout";
    EXPECT_EQ(harness.host().topDialog(), nullptr);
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
        ASSERT_NE(harness.host().userArea(area), nullptr);
    }
    EXPECT_TRUE(harness.host().dialogs().empty());
    EXPECT_EQ(harness.host().topDialog(), nullptr);
    EXPECT_EQ(harness.host().userArea(area), nullptr);
    EXPECT_EQ(harness.host().allocator().liveBlocks(), baseline);
}

TEST_F(SdkDialog, AUserAreaDestroyedBeforeItsDialogIsUnbound)
{
    ManagerDialog dialog;
    ASSERT_TRUE(dialog.Open());
    DialogModel* model = harness.host().topDialog();
    ASSERT_NE(model, nullptr);
    void* area = nullptr;
    {
        Banner other;
        ASSERT_TRUE(dialog.AttachUserArea(other, IDC_BANNER, USERAREAFLAGS_0));
        area = static_cast<GeUserArea*>(&other);
        EXPECT_EQ(model->userAreas.at(IDC_BANNER).object, area);
    }
    EXPECT_EQ(harness.host().userArea(area), nullptr);
    EXPECT_EQ(model->userAreas.at(IDC_BANNER).object, nullptr);
    harness.host().drawUserArea(*model, IDC_BANNER); // must not reach the destroyed area
}

} // namespace
} // namespace sdk_test
