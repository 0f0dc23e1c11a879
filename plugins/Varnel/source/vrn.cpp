#include "vrn.h"

/* ---------------------------------------------------------------------------------------
 * File kinds and deactivation naming
 *
 * A plug-in file carries one of the eight plug-in suffixes; a deactivated file the same
 * suffix with the mark appended, so that the host no longer loads it. The file names
 * alone carry the state.
 * ------------------------------------------------------------------------------------- */

namespace {

const char* const PLUGIN_SUFFIXES[] = {"cof", "cob",  "cdl",  "cdl64",
                                       "pyp", "pype", "pypv", "dylib"};
const LONG SUFFIX_COUNT = sizeof(PLUGIN_SUFFIXES) / sizeof(PLUGIN_SUFFIXES[0]);

/* What a deactivated file's suffix ends with, and its length, which NewSuffix cuts off. */
const char MARK[] = "_DEACT";
const LONG MARK_LENGTH = 6;
static_assert(MARK_LENGTH == sizeof(MARK) - 1, "MARK_LENGTH is the length of MARK");

/* The row layout of both list views: one text column. */
const LONG COLUMN_NAME = 0x6E616D65; // 'name'

const LONG DIALOG_WIDTH = 500;
const LONG DIALOG_HEIGHT = 500;

/* The fixed texts that the scan and the commit compare with every entry they meet, made
 * once rather than converted again for each file. */
struct Names {
    String pluginSuffix[SUFFIX_COUNT];
    String deactivatedSuffix[SUFFIX_COUNT]; // the same, with the mark appended
    String mark = MARK;
    String varnel = "Varnel";
    /* The folders the scan never enters, compared by name. */
    Filename resFolder = Filename("res");
    Filename varnelFolder = Filename("Varnel");

    Names()
    {
        for (LONG row = 0; row < SUFFIX_COUNT; ++row) {
            pluginSuffix[row] = String(PLUGIN_SUFFIXES[row]);
            deactivatedSuffix[row] = pluginSuffix[row] + mark;
        }
    }
};

const Names& GetNames()
{
    static const Names names;
    return names;
}

/* Whether the name's suffix is one of `suffixes`, tested in row order. */
Bool HasSuffixOf(const Filename& name, const String (&suffixes)[SUFFIX_COUNT])
{
    for (LONG row = 0; row < SUFFIX_COUNT; ++row) {
        if (name.CheckSuffix(suffixes[row]))
            return TRUE;
    }
    return FALSE;
}

/* The text after the name's last '.'; empty when the name has none. */
String SuffixOf(const String& name)
{
    for (LONG i = name.GetLength() - 1; i >= 0; --i) {
        if (name[i] == '.')
            return name.SubStr(i + 1, name.GetLength() - i - 1);
    }
    return String();
}

/* The suffix the file gets: the mark appended, or the mark taken off again. */
String NewSuffix(const String& suffix, Bool deactivate)
{
    if (deactivate)
        return suffix + GetNames().mark;
    return suffix.SubStr(0, suffix.GetLength() - MARK_LENGTH);
}

/* Whether the text holds "Varnel", the mark of the plug-in's own files. */
Bool HoldsVarnel(const String& text)
{
    LONG position = 0;
    return text.FindFirst(GetNames().varnel, &position, 0);
}

/* Renames every file lying directly in `folder` that is of the kind the pass changes:
 * plug-in files when deactivating, deactivated files when activating. Files whose path
 * holds "Varnel" are the plug-in's own and are spared. "Varnel" holds no separator, so a path
 * holds it in its folder or in its name, never across the two: the folder is looked at
 * once, at its first file to rename, and each file by its name alone. A refused rename
 * (the new name exists, access is denied) leaves the file as it is; the rebuild shows the
 * disk. */
void RenameFolderFiles(BrowseFiles* browse, const Filename& folder, Bool deactivate)
{
    const Names& names = GetNames();
    const String(&changed)[SUFFIX_COUNT] =
        deactivate ? names.pluginSuffix : names.deactivatedSuffix;
    Bool folderLookedAt = FALSE;
    Bool folderSpared = FALSE;
    browse->Init(folder, BROWSEFILESFLAGS_0);
    while (browse->GetNext()) {
        if (browse->IsDir())
            continue;
        const Filename name = browse->GetFilename();
        if (!HasSuffixOf(name, changed))
            continue;
        if (!folderLookedAt) {
            folderSpared = HoldsVarnel(folder.GetString());
            folderLookedAt = TRUE;
        }
        const String text = name.GetFileString();
        if (folderSpared || HoldsVarnel(text))
            continue;
        const Filename oldPath = folder + name;
        Filename newPath = oldPath;
        newPath.ClearSuffixComplete();
        newPath.SetSuffix(NewSuffix(SuffixOf(text), deactivate));
        GeFRename(oldPath, newPath);
    }
}

/* Stores `folder` at index `count`, which appends it. The count follows only an append
 * that took place, so it always equals the array's own count. */
void StoreFolder(GeAutoDynamicArray<Filename>& folders, LONG& count, Filename folder)
{
    folders[count] = std::move(folder);
    if (folders.GetCount() > count)
        ++count;
}

/* Moves the folders of `source` whose indices are selected to the end of `target`, in
 * order. Each folder is moved over, not copied: its path changes arrays, and the place it
 * leaves is removed below. A folder the target has no room for (no memory) stays where it
 * was. */
void MoveSelected(SimpleListView& view, GeAutoDynamicArray<Filename>& source, LONG& sourceCount,
                  GeAutoDynamicArray<Filename>& target, LONG& targetCount)
{
    AutoAlloc<BaseSelect> selection;
    if (!selection)
        return;
    view.GetSelection(selection);
    /* The selection's indices come in ascending order, so the folders keep theirs. One the
     * target has no room for leaves the selection, so that it is not removed below. */
    for (LONG at = 0; at < selection->GetCount(); ++at) {
        const LONG i = selection->GetId(at);
        if (i < 0 || i >= source.GetCount())
            continue;
        if (target.Push(std::move(source[i])))
            ++targetCount;
        else if (selection->Deselect(i))
            --at; // the next index now stands at this position
    }
    /* From the end, so the indices still to be removed keep meaning the entries selected.
     * A run of selected entries (a Shift-click range) goes in one removal: one at a time,
     * each would move every entry after it again, which for a block of 50,000 rows takes
     * seconds. */
    for (LONG at = selection->GetCount() - 1; at >= 0; --at) {
        const LONG end = selection->GetId(at);
        if (end < 0 || end >= source.GetCount())
            continue;
        LONG start = end;
        while (at > 0 && start > 0 && selection->GetId(at - 1) == start - 1) {
            --at;
            --start;
        }
        const LONG run = end - start + 1;
        if (source.Remove(start, run))
            sourceCount -= run;
    }
}

/* Moves every folder of `source` to the end of `target`, in order, each moved over, not
 * copied. Should the target have no room for a folder (no memory), that folder and those
 * after it stay in `source`. An empty target takes the source's folders over whole, as
 * "Deactivate all" and "Activate all" in turn do: nothing moves and nothing can fail. */
void MoveAll(GeAutoDynamicArray<Filename>& source, LONG& sourceCount,
             GeAutoDynamicArray<Filename>& target, LONG& targetCount)
{
    if (target.GetCount() == 0) {
        target.Swap(source);
        source.FreeArray();
        targetCount = target.GetCount();
        sourceCount = 0;
        return;
    }
    LONG moved = 0;
    for (; moved < source.GetCount(); ++moved) {
        if (!target.Push(std::move(source[moved])))
            break;
        ++targetCount;
    }
    if (moved == source.GetCount())
        source.FreeArray();
    else
        source.Remove(0, moved);
    sourceCount = source.GetCount();
}

void AddMenuEntry(GeDialog& dialog, LONG id, LONG text)
{
    dialog.MenuAddString(id, GeLoadString(text));
}

} // namespace

/* ---------------------------------------------------------------------------------------
 * Banner
 * ------------------------------------------------------------------------------------- */

Banner::Banner() : bitmap(BaseBitmap::Alloc())
{
}

Banner::~Banner()
{
    BaseBitmap::Free(bitmap);
}

Bool Banner::Init()
{
    const Filename directory = GeGetPluginPath() + Filename("res");
    bitmapPath.SetDirectory(directory);
    bitmapPath.SetFile(Filename("banner.tif"));
    if (bitmap) {
        const LONG result = bitmap->Init(bitmapPath, BITMAPFRAME_FIRST, nullptr);
        if (result != IMAGERESULT_OK)
            GePrint(String("Varnel: Error ") + LongToString(result) +
                    String(" in loading bitmap ") + bitmapPath.GetString());
    }
    return TRUE;
}

void Banner::DrawMsg(LONG, LONG, LONG, LONG, const BaseContainer&)
{
    if (!bitmap)
        return;
    const LONG width = GetWidth();
    const LONG height = GetHeight();
    DrawBitmap(bitmap, 0, 0, width, height, 0, 0, bitmap->GetBw(), bitmap->GetBh(),
               DRAWBITMAP_SMOOTH);
}

/* ---------------------------------------------------------------------------------------
 * Manager dialog
 * ------------------------------------------------------------------------------------- */

VRNDialog::VRNDialog() : activeCount(0), inactiveCount(0)
{
}

VRNDialog::~VRNDialog()
{
}

Bool VRNDialog::CreateLayout()
{
    GeDialog::CreateLayout();

    GeResource local;
    local.Init(GeGetPluginPath());
    const Bool loaded = LoadDialogResource(DLG_VRN, &local, DIALOGRESOURCEFLAGS_0);
    if (!loaded)
        GePrint(String("Varnel: could not load the resource file."));

    activeList.AttachListView(this, IDC_ACTIVE_LIST);
    inactiveList.AttachListView(this, IDC_INACTIVE_LIST);

    BaseContainer layout;
    layout.SetLong(COLUMN_NAME, LISTVIEWCOLUMN_TEXT);
    activeList.SetLayout(1, layout);
    inactiveList.SetLayout(1, layout);
    activeList.SetProperty(LISTVIEWPROPERTY_MULTIPLE_SELECTION, 1);
    inactiveList.SetProperty(LISTVIEWPROPERTY_MULTIPLE_SELECTION, 1);

    AttachUserArea(banner, IDC_BANNER, USERAREAFLAGS_0);

    MenuFlushAll();
    MenuSubBegin(GeLoadString(IDS_MENU_MAIN));
    AddMenuEntry(*this, IDM_COMMIT, IDS_MENU_COMMIT);
    AddMenuEntry(*this, IDM_RESCAN, IDS_MENU_RESCAN);
    MenuAddSeparator();
    AddMenuEntry(*this, IDM_RESTART, IDS_MENU_RESTART);
    MenuAddSeparator();
    AddMenuEntry(*this, IDM_CLOSE, IDS_MENU_CLOSE);
    MenuSubEnd();
    MenuSubBegin(GeLoadString(IDS_MENU_MOVE));
    AddMenuEntry(*this, IDM_ACTIVATE_SELECTED, IDS_MENU_ACTIVATE_SELECTED);
    AddMenuEntry(*this, IDM_DEACTIVATE_SELECTED, IDS_MENU_DEACTIVATE_SELECTED);
    MenuAddSeparator();
    AddMenuEntry(*this, IDM_ACTIVATE_ALL, IDS_MENU_ACTIVATE_ALL);
    AddMenuEntry(*this, IDM_DEACTIVATE_ALL, IDS_MENU_DEACTIVATE_ALL);
    MenuSubEnd();
    MenuSubBegin(GeLoadString(IDS_MENU_HELP));
    AddMenuEntry(*this, IDM_MANUAL, IDS_MENU_MANUAL);
    AddMenuEntry(*this, IDM_ABOUT, IDS_MENU_ABOUT);
    MenuSubEnd();

    SetTitle(GeLoadString(IDS_DIALOG_TITLE));
    return loaded;
}

Bool VRNDialog::InitValues()
{
    if (!GeDialog::InitValues())
        return FALSE;
    GetPluginPaths();
    RebuildLists();
    return TRUE;
}

Bool VRNDialog::AskClose()
{
    return FALSE;
}

Bool VRNDialog::Command(LONG id, const BaseContainer&)
{
    switch (id) {
    case IDC_DEACTIVATE_SELECTED:
    case IDM_DEACTIVATE_SELECTED:
        MoveToInactive();
        break;
    case IDC_ACTIVATE_SELECTED:
    case IDM_ACTIVATE_SELECTED:
        MoveToActive();
        break;
    case IDC_COMMIT:
    case IDM_COMMIT:
        if (QuestionDialog(IDS_ASK_COMMIT))
            CommitChanges();
        break;
    case IDC_RESTART:
    case IDM_RESTART:
        if (QuestionDialog(IDS_ASK_RESTART))
            RestartApplication(nullptr, 0, nullptr);
        break;
    case IDC_CLOSE:
    case IDM_CLOSE:
        Close();
        break;
    case IDM_RESCAN:
        RebuildLists();
        break;
    case IDM_ACTIVATE_ALL:
        ActivateAll();
        break;
    case IDM_DEACTIVATE_ALL:
        DeactivateAll();
        break;
    case IDM_MANUAL:
        GeExecuteFile(GeGetPluginPath() + Filename("Varnel.pdf"));
        break;
    case IDM_ABOUT:
        ShowAbout();
        break;
    default:
        break;
    }
    return TRUE;
}

void VRNDialog::ShowAbout()
{
    String text = GeLoadString(IDS_VRN_NAME);
    text += String("\n\n");
    text += GeLoadString(IDS_ABOUT_1);
    text += String(", ");
    text += GeLoadString(IDS_ABOUT_2);
    text += String("\n\n");
    text += GeLoadString(IDS_ABOUT_3);
    text += String("\n");
    text += GeLoadString(IDS_ABOUT_4);
    MessageDialog(text);
}

/* ---------------------------------------------------------------------------------------
 * Catalogue
 * ------------------------------------------------------------------------------------- */

Bool VRNDialog::GetPluginPaths()
{
    appPluginPath = GeGetStartupPath() + Filename("plugins");
    userPluginPath = GeGetStartupWritePath() + Filename("plugins");
    return TRUE;
}

/* The listers of one scan, one for each level of the walk: a level's lister serves every
 * folder at that depth in turn, so a scan allocates as many listers as the tree is deep,
 * not one for every folder. */
class ScanListers {
public:
    ScanListers() = default;
    ~ScanListers()
    {
        for (LONG depth = 0; depth < listers.GetCount(); ++depth)
            BrowseFiles::Free(listers[depth]);
    }
    ScanListers(const ScanListers&) = delete;
    ScanListers& operator=(const ScanListers&) = delete;

    /* The lister of `depth`, allocated at its first use; null when none can be had, and
     * then asked for again by the next folder at that depth. */
    BrowseFiles* At(LONG depth)
    {
        while (listers.GetCount() <= depth) {
            if (!listers.Push(nullptr))
                return nullptr;
        }
        if (!listers[depth])
            listers[depth] = BrowseFiles::Alloc();
        return listers[depth];
    }

private:
    GeAutoDynamicArray<BrowseFiles*> listers;
};

void VRNDialog::RebuildLists()
{
    activeCount = 0;
    inactiveCount = 0;
    activePlugins.FreeArray();
    inactivePlugins.FreeArray();
    GetPluginPaths();
    {
        ScanListers listers;
        RecursivePluginFinder(appPluginPath, listers, 0);
        RecursivePluginFinder(userPluginPath, listers, 0);
    }
    FillLists();
}

/* Lists `folder` after every plug-in folder below it, in the list that its first
 * qualifying file names. "res" and "Varnel" folders are never entered. The host's lister
 * yields nothing for a link that closes a cycle, so the recursion always ends. A folder
 * whose lister cannot be had lists nothing, and nothing below it. */
void VRNDialog::RecursivePluginFinder(Filename folder, ScanListers& listers, LONG depth)
{
    BrowseFiles* browse = listers.At(depth);
    if (!browse)
        return;
    const Names& names = GetNames();

    browse->Init(folder, BROWSEFILESFLAGS_0);
    while (browse->GetNext()) {
        if (!browse->IsDir())
            continue;
        const Filename name = browse->GetFilename();
        // An entry whose name did not arrive would join to this folder itself and recurse
        // without end.
        if (name.Content() && name != names.resFolder && name != names.varnelFolder)
            RecursivePluginFinder(folder + name, listers, depth + 1);
    }

    browse->Init(folder, BROWSEFILESFLAGS_0);
    while (browse->GetNext()) {
        if (browse->IsDir())
            continue;
        const Filename name = browse->GetFilename();
        if (HasSuffixOf(name, names.pluginSuffix)) {
            StoreFolder(activePlugins, activeCount, std::move(folder));
            return;
        }
        if (HasSuffixOf(name, names.deactivatedSuffix)) {
            StoreFolder(inactivePlugins, inactiveCount, std::move(folder));
            return;
        }
    }
}

/* ---------------------------------------------------------------------------------------
 * Staging moves
 * ------------------------------------------------------------------------------------- */

void VRNDialog::MoveToActive()
{
    MoveSelected(inactiveList, inactivePlugins, inactiveCount, activePlugins, activeCount);
    FillLists();
}

void VRNDialog::MoveToInactive()
{
    MoveSelected(activeList, activePlugins, activeCount, inactivePlugins, inactiveCount);
    FillLists();
}

void VRNDialog::ActivateAll()
{
    MoveAll(inactivePlugins, inactiveCount, activePlugins, activeCount);
    FillLists();
}

void VRNDialog::DeactivateAll()
{
    MoveAll(activePlugins, activeCount, inactivePlugins, inactiveCount);
    FillLists();
}

/* ---------------------------------------------------------------------------------------
 * Commit
 * ------------------------------------------------------------------------------------- */

/* Deactivation runs before reactivation, so a folder that stands in both lists ends
 * active. */
Bool VRNDialog::CommitChanges()
{
    {
        AutoAlloc<BrowseFiles> browse;
        if (browse) {
            for (LONG i = 0; i < inactivePlugins.GetCount(); ++i)
                RenameFolderFiles(browse, inactivePlugins[i], TRUE);
            for (LONG i = 0; i < activePlugins.GetCount(); ++i)
                RenameFolderFiles(browse, activePlugins[i], FALSE);
        }
    }
    RebuildLists();
    return TRUE;
}

/* ---------------------------------------------------------------------------------------
 * List presentation
 * ------------------------------------------------------------------------------------- */

namespace {

/* Removes every row by the ID the view reports for it, from the last position up, so the
 * positions still to be visited do not move. */
void RemoveAllRows(SimpleListView& view)
{
    for (LONG line = view.GetItemCount() - 1; line >= 0; --line) {
        LONG id = 0;
        if (view.GetItemLine(line, &id, nullptr))
            view.RemoveItem(id);
    }
}

/* How many rows ahead AddRows asks for a folder's path. */
const LONG READ_AHEAD = 8;

/* Asks the processor to fetch the end of a path, where GetFileString starts reading it;
 * nothing where the compiler has no such hint. */
inline void ReadAhead(const Filename& path)
{
#if defined(__GNUC__)
    const std::string& bytes = path.GetNative();
    if (!bytes.empty())
        __builtin_prefetch(bytes.data() + bytes.size() - 1);
#else
    (void)path;
#endif
}

/* Row i shows entry i's own folder name, with i as its item ID. Each folder's path is a
 * heap block of its own, read here for the first time since the scan or the move: the
 * path a few rows ahead is asked for early, so that its read overlaps the rows in
 * between rather than stalling its own. */
void AddRows(SimpleListView& view, const GeAutoDynamicArray<Filename>& folders, BaseContainer& row)
{
    const LONG count = folders.GetCount();
    for (LONG i = 0; i < count; ++i) {
        if (i + READ_AHEAD < count)
            ReadAhead(folders[i + READ_AHEAD]);
        row.SetString(COLUMN_NAME, folders[i].GetFileString());
        view.SetItem(i, row);
    }
}

} // namespace

void VRNDialog::ClearPluginLists()
{
    RemoveAllRows(activeList);
    RemoveAllRows(inactiveList);
    activeList.DataChanged();
    inactiveList.DataChanged();
    EventAdd(EVENT_0);
}

void VRNDialog::FillLists()
{
    ClearPluginLists();
    BaseContainer row;
    AddRows(activeList, activePlugins, row);
    AddRows(inactiveList, inactivePlugins, row);
    activeList.DataChanged();
    inactiveList.DataChanged();
    EventAdd(EVENT_0);
}

/* ---------------------------------------------------------------------------------------
 * The command
 * ------------------------------------------------------------------------------------- */

Varnel::~Varnel()
{
}

Bool Varnel::Execute(BaseDocument*)
{
    return dialog.Open(DIALOGTYPE_NON_MODAL, ID_VARNEL, DIALOGPOS_HOST, DIALOGPOS_HOST,
                       DIALOG_WIDTH, DIALOG_HEIGHT, 0);
}

LONG Varnel::GetState(BaseDocument*)
{
    return CMD_ENABLED;
}

/* The command object is handed over with the call: registered, the host owns it and
 * destroys it at its shutdown; refused, the SDK has destroyed it before answering FALSE.
 * Either way it is never freed here. */
Bool RegisterVarnel()
{
    const String name = GeLoadString(IDS_VRN_NAME);
    const String help = GeLoadString(IDS_VRN_HELP);
    AutoBitmap icon(String("vrn2.tif"));
    Varnel* command = SDK_NEW Varnel;
    return RegisterCommandPlugin(ID_VARNEL, name, PLUGINFLAGS_0, icon, help, command);
}
