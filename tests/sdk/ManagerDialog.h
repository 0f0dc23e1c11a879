#pragma once
// The manager's kind of dialog, built from SDK classes the way the plug-in builds its own:
// a Designer description with a list view, a button and a user area, a banner that draws a
// bitmap over the whole area, a menu bar and a title. SdkDialog writes the resources it
// needs into the plug-in folder and loads the module-wide `resource`, as
// PLUGINMESSAGE_LOAD_RESOURCES does.

#include "SdkFixture.h"
#include "res/c4d_symbols.h"

#include <string>
#include <utility>
#include <vector>

namespace r13::test {

const LONG kPluginId = 1027318;
const LONG kColumnName = 0x6E616D65; // 'name'

// The banner: loads res/banner.tif at every Init and draws all of it over all of the area.
class Banner : public GeUserArea {
public:
    Banner() : bitmap(BaseBitmap::Alloc()) {}
    ~Banner() override { BaseBitmap::Free(bitmap); }

    Bool Init() override
    {
        ++initCalls;
        bitmapPath.SetDirectory(GeGetPluginPath() + Filename("res"));
        bitmapPath.SetFile(Filename("banner.tif"));
        if (bitmap)
            lastLoad = bitmap->Init(bitmapPath, BITMAPFRAME_FIRST, nullptr);
        return TRUE;
    }

    void DrawMsg(LONG, LONG, LONG, LONG, const BaseContainer&) override
    {
        if (bitmap)
            DrawBitmap(bitmap, 0, 0, GetWidth(), GetHeight(), 0, 0, bitmap->GetBw(),
                       bitmap->GetBh(), 1);
    }

    BaseBitmap* bitmap;
    Filename bitmapPath;
    int initCalls = 0;
    LONG lastLoad = 0;
};

class ManagerDialog : public GeDialog {
public:
    Bool CreateLayout() override
    {
        ++layoutCalls;
        GeDialog::CreateLayout();
        GeResource local;
        local.Init(GeGetPluginPath());
        const Bool loaded = LoadDialogResource(DLG_VRN, &local, DIALOGRESOURCEFLAGS_0);
        list.AttachListView(this, IDC_ACTIVE_LIST);
        BaseContainer layout;
        layout.SetLong(kColumnName, LISTVIEWCOLUMN_TEXT);
        list.SetLayout(1, layout);
        list.SetProperty(LISTVIEWPROPERTY_MULTIPLE_SELECTION, 1);
        AttachUserArea(banner, IDC_BANNER, USERAREAFLAGS_0);
        MenuFlushAll();
        MenuSubBegin(GeLoadString(IDS_MENU_MAIN));
        MenuAddString(IDM_COMMIT, GeLoadString(IDS_MENU_COMMIT));
        MenuAddSeparator();
        MenuAddString(IDM_CLOSE, GeLoadString(IDS_MENU_CLOSE));
        MenuSubEnd();
        SetTitle(GeLoadString(IDS_DIALOG_TITLE));
        return loaded; // the local resource set goes here; the layout must not need it
    }
    Bool InitValues() override
    {
        ++initCalls;
        return GeDialog::InitValues();
    }
    Bool Command(LONG id, const BaseContainer&) override
    {
        commands.push_back(id);
        return TRUE;
    }

    Bool Open()
    {
        return GeDialog::Open(DIALOGTYPE_NON_MODAL, kPluginId, DIALOGPOS_HOST, DIALOGPOS_HOST, 500,
                              500, 0);
    }

    SimpleListView list;
    Banner banner;
    int layoutCalls = 0;
    int initCalls = 0;
    std::vector<LONG> commands;
};

class SdkDialog : public SdkFixture {
protected:
    void SetUp() override;

    // The host's model of `dialog`, open or not; null when the host has none.
    r13::DialogModel* ModelOf(ManagerDialog& dialog);
    // Row ids and texts of the host's model of a list view.
    static std::vector<std::pair<int32_t, std::string>> Rows(const r13::ListViewModel& view);
    // Sets the row `id` with the one column 'name' holding `name`.
    static void SetRow(SimpleListView& list, LONG id, const char* name);

    long long baseline = 0; // host blocks live once the resources are loaded
};

using RowList = std::vector<std::pair<int32_t, std::string>>;

} // namespace r13::test
