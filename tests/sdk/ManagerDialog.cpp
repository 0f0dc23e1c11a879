/*
 * Puts the resources a dialog test needs on disk and loads them, then gives the test short ways to
 * change a list through the SDK and read the result back from the host's own models.
 */
#include "ManagerDialog.h"

namespace r13::test {

void SdkDialog::SetUp()
{
    SdkFixture::SetUp();
    // The resources as a plug-in ships them: the same c4d_symbols.h the code includes.
    r13::test::TestTree::copyFolder(joinPath(r13::test::sourceDir(), "tests/sdk/res"),
                                    joinPath(pluginFolder, "res"));
    WriteTiff("banner.tif", 37, 23);
    WriteTiff("vrn2.tif", 16, 16);
    ASSERT_TRUE(resource.Init());
    baseline = harness.host().allocator().liveBlocks();
}

r13::DialogModel* SdkDialog::ModelOf(ManagerDialog& dialog)
{
    for (const auto& model : harness.host().dialogs()) {
        // The cast yields the address of the GeDialog part, the one compared with the host's
        // stored pointer, so a dialog is matched by identity.
        if (model->object == static_cast<GeDialog*>(&dialog))
            return model.get();
    }
    return nullptr;
}

std::vector<std::pair<int32_t, std::string>> SdkDialog::Rows(const r13::ListViewModel& view)
{
    std::vector<std::pair<int32_t, std::string>> rows;
    for (const r13::ListViewModel::Row row : view.rows())
        rows.emplace_back(row.id, row.text.toString().toStdString());
    return rows;
}

void SdkDialog::SetRow(SimpleListView& list, LONG id, const char* name)
{
    BaseContainer row;
    row.SetString(kColumnName, String(name));
    list.SetItem(id, row);
}

} // namespace r13::test
