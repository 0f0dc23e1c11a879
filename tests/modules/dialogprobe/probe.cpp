// A command that opens a dialog exercising what a manager plug-in needs from its host:
// a dialog description, two list views with multiple selection, a user area, buttons,
// a menu bar, question and message boxes, opening a file and restarting.

#include "c4d_symbols.h"
#include "r13sdk.h"

namespace {

const LONG ID_PROBE_COMMAND = 1057200;
// This key names the column in the layout and the cell text in each row, so both uses must stay
// the same.
const LONG COLUMN_NAME = 0x6E616D65;

class ProbeArea : public GeUserArea {
public:
    Bool Init() override
    {
        GePrint("probe: area init");
        return TRUE;
    }
    void DrawMsg(LONG, LONG, LONG, LONG, const BaseContainer&) override
    {
        GePrint(String("probe: drawn ") + LongToString(GetWidth()) + "x" +
                LongToString(GetHeight()));
        // Asking again while drawing must not make the host draw inside this draw.
        Redraw();
    }
};

class ProbeDialog : public GeDialog {
public:
    Bool CreateLayout() override
    {
        // The description is loaded first because the calls below attach to gadgets by the IDs it
        // defines. A failed load returns FALSE before anything is attached.
        if (!LoadDialogResource(DLG_PROBE, &resource, DIALOGRESOURCEFLAGS_0))
            return FALSE;
        left.AttachListView(this, IDC_PROBE_LEFT);
        right.AttachListView(this, IDC_PROBE_RIGHT);
        BaseContainer layout;
        layout.SetLong(COLUMN_NAME, LISTVIEWCOLUMN_TEXT);
        left.SetLayout(1, layout);
        right.SetLayout(1, layout);
        left.SetProperty(1, 1);
        right.SetProperty(1, 1);
        AttachUserArea(area, IDC_PROBE_AREA, USERAREAFLAGS_0);
        // Clearing the menus first keeps a repeated layout from stacking a second copy of them.
        MenuFlushAll();
        MenuSubBegin(GeLoadString(IDS_PROBE_MENU));
        MenuAddString(IDM_PROBE_MOVE, GeLoadString(IDS_PROBE_MENU_MOVE));
        MenuAddSeparator();
        MenuAddString(IDM_PROBE_ABOUT, GeLoadString(IDS_PROBE_MENU_ABOUT));
        MenuAddString(IDM_PROBE_OPEN, GeLoadString(IDS_PROBE_MENU_OPEN));
        MenuAddString(IDM_PROBE_RESTART, GeLoadString(IDS_PROBE_MENU_RESTART));
        MenuSubEnd();
        SetTitle(GeLoadString(IDS_PROBE_TITLE));
        return TRUE;
    }

    Bool InitValues() override
    {
        // The command keeps one dialog object, so the arrays still hold the names from an earlier
        // opening. Without this reset, reopening would add the three names again.
        leftNames.FreeArray();
        rightNames.FreeArray();
        leftNames.Push(String("alpha"));
        leftNames.Push(String("beta"));
        leftNames.Push(String("gamma"));
        Fill();
        return TRUE;
    }

    // Buttons and menu entries both arrive here by ID, so the move has two IDs leading to one
    // action. Unknown IDs also return TRUE.
    Bool Command(LONG id, const BaseContainer&) override
    {
        switch (id) {
        case IDC_PROBE_MOVE:
        case IDM_PROBE_MOVE:
            MoveSelected();
            break;
        case IDC_PROBE_ASK:
            GePrint(QuestionDialog(IDS_PROBE_ASK) ? "probe: yes" : "probe: no");
            break;
        case IDM_PROBE_ABOUT:
            MessageDialog(IDS_PROBE_ABOUT);
            break;
        case IDM_PROBE_OPEN:
            GeExecuteFile(GeGetPluginPath() + Filename("notes.pdf"));
            break;
        case IDM_PROBE_RESTART:
            RestartApplication();
            break;
        case IDC_PROBE_CLOSE:
            Close();
            break;
        default:
            break;
        }
        return TRUE;
    }

    void DestroyWindow() override { GePrint("probe: window destroyed"); }

private:
    // Rebuilds a view from its array and gives each row its array index as ID. MoveSelected
    // depends on that match when it tests the selection by index.
    static void Show(SimpleListView& view, GeAutoDynamicArray<String>& names)
    {
        for (LONG line = view.GetItemCount() - 1; line >= 0; --line) {
            LONG id = 0;
            view.GetItemLine(line, &id, nullptr);
            view.RemoveItem(id);
        }
        BaseContainer row;
        for (LONG i = 0; i < names.GetCount(); ++i) {
            row.SetString(COLUMN_NAME, names[i]);
            view.SetItem(i, row);
        }
        view.DataChanged();
    }

    void Fill()
    {
        Show(left, leftNames);
        Show(right, rightNames);
        EventAdd();
    }

    void MoveSelected()
    {
        // If the allocation fails, no name moves and the views are just refilled.
        AutoAlloc<BaseSelect> selection;
        if (selection) {
            left.GetSelection(selection);
            // Copying upwards keeps the moved names in order. With alpha and gamma selected,
            // indexes 0 and 2, the right list gains alpha, then gamma.
            for (LONG i = 0; i < leftNames.GetCount(); ++i) {
                if (selection->IsSelected(i))
                    rightNames.Push(leftNames[i]);
            }
            // Removing from the end keeps the lower indexes in step with the selection: 2 goes,
            // then 0, leaving beta. Going upwards, removing 0 would shift gamma to 1, and it would
            // stay in both lists.
            for (LONG i = leftNames.GetCount() - 1; i >= 0; --i) {
                if (selection->IsSelected(i))
                    leftNames.Remove(i, 1);
            }
        }
        Fill();
    }

    SimpleListView left;
    SimpleListView right;
    ProbeArea area;
    // These arrays hold the real contents; the views are only rebuilt from them.
    GeAutoDynamicArray<String> leftNames;
    GeAutoDynamicArray<String> rightNames;
};

class ProbeCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        return dialog.Open(DIALOGTYPE_NON_MODAL, ID_PROBE_COMMAND, DIALOGPOS_HOST, DIALOGPOS_HOST,
                           400, 300, 0);
    }

private:
    // A member, not a local in Execute, because a non-modal dialog stays open after Open returns.
    ProbeDialog dialog;
};

} // namespace

Bool PluginStart()
{
    return RegisterCommandPlugin(ID_PROBE_COMMAND, GeLoadString(IDS_PROBE_NAME), PLUGINFLAGS_0,
                                 nullptr, String(), SDK_NEW ProbeCommand);
}

Bool PluginMessage(LONG id, void*)
{
    // The result of loading is the answer to the host, so a failed Init is passed on.
    if (id == PLUGINMESSAGE_LOAD_RESOURCES)
        return resource.Init();
    return id == PLUGINMESSAGE_NONE;
}

void PluginEnd()
{
}
