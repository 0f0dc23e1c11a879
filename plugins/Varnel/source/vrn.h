/*
 * vrn.h - Varnel's manager dialog, its catalogue of plug-in folders, the banner and the
 * command that opens the dialog.
 *
 * The catalogue lives in the dialog: two arrays of plug-in folders (active and inactive)
 * found under the host's two plug-in roots. A row of a list view has the index of its
 * folder in the matching array as its item ID, which is how a selection names folders.
 */
#ifndef VRN_H
#define VRN_H

#include "r13sdk.h"

#include "c4d_symbols.h"

/* The command's plug-in ID, also the dialog's. */
const LONG ID_VARNEL = 1027318;

/* The picture at the top of the dialog: "banner.tif" of the res folder, stretched over
 * the whole user area. */
class Banner : public GeUserArea {
public:
    Banner();
    ~Banner() override;

    /* (Re)loads the picture; prints one console line when it cannot be loaded. TRUE. */
    Bool Init() override;
    /* Draws the whole picture into the whole area, whatever region is asked for. */
    void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer& msg) override;

private:
    BaseBitmap* bitmap;
    Filename bitmapPath;
};

class ScanListers;

class VRNDialog : public GeDialog {
public:
    VRNDialog();
    ~VRNDialog() override;

    /* Loads the dialog resource, attaches the gadgets, builds the menus and the title.
     * FALSE when the dialog resource could not be loaded (every other step still runs). */
    Bool CreateLayout() override;
    /* Computes the plug-in roots and rebuilds the lists from disk. */
    Bool InitValues() override;
    /* Every button and menu entry; TRUE for every ID. */
    Bool Command(LONG id, const BaseContainer& msg) override;
    /* Closing is never refused and asks nothing. */
    Bool AskClose() override;

    /* Catalogue */
    Bool GetPluginPaths();
    void RebuildLists();
    /* Lists `folder`, `depth` levels below a plug-in root, with the listers of the scan;
     * a folder that is listed moves into its list. */
    void RecursivePluginFinder(Filename folder, ScanListers& listers, LONG depth);

    /* Staging moves, in memory and on screen only */
    void MoveToActive();
    void MoveToInactive();
    void ActivateAll();
    void DeactivateAll();

    /* Renames the files of every listed folder after its list, then rebuilds. TRUE. */
    Bool CommitChanges();

    void ShowAbout();

    /* List presentation */
    void ClearPluginLists();
    void FillLists();

private:
    SimpleListView activeList;
    SimpleListView inactiveList;
    Banner banner;
    Filename appPluginPath;
    Filename userPluginPath;
    LONG activeCount;
    LONG inactiveCount;
    GeAutoDynamicArray<Filename> activePlugins;
    GeAutoDynamicArray<Filename> inactivePlugins;
};

/* The command: opens the manager dialog, which it holds for the host's whole run. */
class Varnel : public CommandData {
public:
    ~Varnel() override;

    Bool Execute(BaseDocument* doc) override;
    LONG GetState(BaseDocument* doc) override;

private:
    VRNDialog dialog;
};

/* Registers the command with its name, help text and icon "vrn2.tif". */
Bool RegisterVarnel();

#endif
