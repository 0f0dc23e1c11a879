#include "ManagerDialog.h"

namespace sdk_test {

namespace {

const char* const kSymbols = R"(enum {
    DLG_VRN = 10001,
    IDC_BANNER,
    IDC_ACTIVE_LIST,
    IDC_COMMIT,
    IDM_COMMIT = 15000,
    IDM_CLOSE = 15020,
    IDS_VRN_HELP = 20030,
    IDS_VRN_NAME = 20040,
    IDS_DIALOG_TITLE = 20050,
    IDS_MENU_MAIN = 20060,
    IDS_MENU_COMMIT = 20070,
    IDS_MENU_CLOSE = 20090,
    IDS_ASK_COMMIT = 20200
};
)";

const char* const kStrings = R"(IDS_VRN_HELP "Activates and deactivates plug-ins"
IDS_VRN_NAME "Varnel"
IDS_DIALOG_TITLE "Plug-in manager"
IDS_MENU_MAIN "File"
IDS_MENU_COMMIT "Commit"
IDS_MENU_CLOSE "Close"
IDS_ASK_COMMIT "Write the changes to disk?"
)";

const char* const kDialog = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>DLG_VRN</class>
 <widget class="QDialog" name="DLG_VRN">
  <property name="geometry"><rect><x>0</x><y>0</y><width>500</width><height>500</height></rect></property>
  <layout class="QVBoxLayout" name="column">
   <item>
    <widget class="QWidget" name="IDC_BANNER">
     <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>80</height></rect></property>
    </widget>
   </item>
   <item><widget class="QListWidget" name="IDC_ACTIVE_LIST"/></item>
   <item>
    <widget class="QPushButton" name="IDC_COMMIT">
     <property name="text"><string>Commit</string></property>
    </widget>
   </item>
  </layout>
 </widget>
</ui>
)";


} // namespace

void SdkDialog::SetUp()
{
    SdkFixture::SetUp();
    WriteResources(kSymbols, kStrings);
    WritePluginFile("res/dialogs/DLG_VRN.ui", kDialog);
    WriteTiff("banner.tif", 37, 23);
    WriteTiff("vrn2.tif", 16, 16);
    ASSERT_TRUE(resource.Init());
    baseline = harness.host().allocator().liveBlocks();
}

r13::DialogModel* SdkDialog::ModelOf(ManagerDialog& dialog)
{
    for (const auto& model : harness.host().dialogs()) {
        if (model->object == static_cast<GeDialog*>(&dialog))
            return model.get();
    }
    return nullptr;
}

std::vector<std::pair<int32_t, std::string>> SdkDialog::Rows(const r13::ListViewModel& view)
{
    std::vector<std::pair<int32_t, std::string>> rows;
    for (const r13::ListViewModel::Row& row : view.rows())
        rows.emplace_back(row.id, row.text.toStdString());
    return rows;
}

void SdkDialog::SetRow(SimpleListView& list, LONG id, const char* name)
{
    BaseContainer row;
    row.SetString(kColumnName, String(name));
    list.SetItem(id, row);
}

} // namespace sdk_test
