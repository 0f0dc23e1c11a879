// The manager dialog in the host core: its layout, menus and title, the rows of its two
// list views, what every button and menu entry does, the About text, the manual and
// closing. The expected texts are read from the plug-in's own string tables, so the tests
// follow the resources instead of restating them.

#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace r13::test {
namespace {

// Serves both as the ID of the single column in each list view and as the key under which the
// layout container holds that column's type.
constexpr int32_t kNameColumn = 0x6E616D65; // 'name'

// Builds the text as name, blank line, "1, 2", blank line, then 3 and 4 on lines of their own. The
// separators do not depend on the strings, so empty strings still leave "\n\n, \n\n\n". A symbol
// missing from the map reads as an empty string and raises no error here.
QString aboutText(const QMap<QString, QString>& s)
{
    return s["IDS_VRN_NAME"] + "\n\n" + s["IDS_ABOUT_1"] + ", " + s["IDS_ABOUT_2"] + "\n\n" +
           s["IDS_ABOUT_3"] + "\n" + s["IDS_ABOUT_4"];
}

// Converts rows to std::string, which GoogleTest prints as readable text when a comparison fails.
std::vector<std::string> texts(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& text : list)
        out.push_back(text.toStdString());
    return out;
}

using Names = std::vector<std::string>;

// Varnel's dialog object in the host, open or not.
DialogModel* varnelDialog(VarnelHarness& varnel)
{
    const ModuleRecord* record = varnel.harness().record("Varnel." R13_MODULE_SUFFIX);
    for (const auto& dialog : varnel.host().dialogs()) {
        if (record && dialog->module == record)
            return dialog.get();
    }
    return nullptr;
}

// Calls CreateLayout once more on the same dialog, without the host's own preparation.
bool createLayoutAgain(VarnelHarness& varnel, DialogModel& dialog)
{
    return varnel.host().calls().run(
               dialog.module, [&] { return dialog.callbacks.create_layout(dialog.object); }) != 0;
}

// -- counting wrappers around table entries: the originals are kept and called --

struct Calls {
    int flushAll = 0;
    int setTitle = 0;
    int listViewAttach = 0;
    int userAreaAttach = 0;
    int boxes = 0;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> layouts; // gadget, columns, type of 'name'
    std::vector<std::tuple<int32_t, int32_t, int32_t>> properties; // gadget, property, value
    std::vector<int32_t> userAreaFlags;
};

// The table holds plain function pointers, which cannot carry captured state, so the saved entries
// and the counts have to be globals. Only one wrapped harness can therefore be measured at a time.
R13HostTable g_original;
Calls g_calls;

// Like the wrappers after it, this notes the call, passes the arguments on unchanged and returns
// the host's own answer, so the dialog behaves as it would without the wrapper.
r13_bool countFlushAll(R13Dialog* dialog)
{
    ++g_calls.flushAll;
    return g_original.menu_flush_all(dialog);
}

r13_bool countSetTitle(R13Dialog* dialog, const uint16_t* units, int32_t length)
{
    ++g_calls.setTitle;
    return g_original.dialog_set_title(dialog, units, length);
}

r13_bool countListViewAttach(R13Dialog* dialog, int32_t gadget)
{
    ++g_calls.listViewAttach;
    return g_original.list_view_attach(dialog, gadget);
}

r13_bool countUserAreaAttach(R13Dialog* dialog, int32_t gadget, void* object,
                             const R13UserAreaCallbacks* callbacks, int32_t flags)
{
    ++g_calls.userAreaAttach;
    g_calls.userAreaFlags.push_back(flags);
    return g_original.user_area_attach(dialog, gadget, object, callbacks, flags);
}

// Reads the column type while the call is running, because the container belongs to the caller and
// only a pointer to it arrives. The -1 stands for a layout without an entry for the column, so a
// missing type differs from R13_COLUMN_TEXT in the comparison.
r13_bool recordSetLayout(R13Dialog* dialog, int32_t gadget, int32_t columns,
                         const R13Container* layout)
{
    g_calls.layouts.emplace_back(gadget, columns,
                                 g_original.container_get_long(layout, kNameColumn, -1));
    return g_original.list_view_set_layout(dialog, gadget, columns, layout);
}

r13_bool recordSetProperty(R13Dialog* dialog, int32_t gadget, int32_t property, int32_t value)
{
    g_calls.properties.emplace_back(gadget, property, value);
    return g_original.list_view_set_property(dialog, gadget, property, value);
}

// Questions and the About text both pass through out_string, so this one counter shows whether a
// command opened any box at all.
int32_t countBoxes(const uint16_t* units, int32_t length, int32_t buttons, int32_t icon)
{
    ++g_calls.boxes;
    return g_original.out_string(units, length, buttons, icon);
}

// Installs every wrapper; call before start().
void wrapTable(VarnelHarness& varnel)
{
    g_calls = Calls();
    R13HostTable& table = varnel.table();
    // The copy must be taken before the entries are replaced. For the same reason this may run
    // only once per harness: a second run would save the wrappers as the originals, and each would
    // then call itself without end.
    g_original = table;
    table.menu_flush_all = countFlushAll;
    table.dialog_set_title = countSetTitle;
    table.list_view_attach = countListViewAttach;
    table.user_area_attach = countUserAreaAttach;
    table.list_view_set_layout = recordSetLayout;
    table.list_view_set_property = recordSetProperty;
    table.out_string = countBoxes;
}

// -------------------------------------------------------------------- menus and title

struct MenuEntry {
    int32_t id; // 0 for a separator
    const char* label;
};
struct Menu {
    const char* title;
    std::vector<MenuEntry> entries;
};

// The order matters, as expectMenuBar() compares by position and separators take up positions too:
// the main menu has six items, with separators third and fifth.
const std::vector<Menu>& expectedMenus()
{
    static const std::vector<Menu> menus = {
        {"IDS_MENU_MAIN",
         {{IDM_COMMIT, "IDS_MENU_COMMIT"},
          {IDM_RESCAN, "IDS_MENU_RESCAN"},
          {0, nullptr},
          {IDM_RESTART, "IDS_MENU_RESTART"},
          {0, nullptr},
          {IDM_CLOSE, "IDS_MENU_CLOSE"}}},
        {"IDS_MENU_MOVE",
         {{IDM_ACTIVATE_SELECTED, "IDS_MENU_ACTIVATE_SELECTED"},
          {IDM_DEACTIVATE_SELECTED, "IDS_MENU_DEACTIVATE_SELECTED"},
          {0, nullptr},
          {IDM_ACTIVATE_ALL, "IDS_MENU_ACTIVATE_ALL"},
          {IDM_DEACTIVATE_ALL, "IDS_MENU_DEACTIVATE_ALL"}}},
        {"IDS_MENU_HELP", {{IDM_MANUAL, "IDS_MENU_MANUAL"}, {IDM_ABOUT, "IDS_MENU_ABOUT"}}},
    };
    return menus;
}

// Compares the whole bar, so surplus menus fail as well as missing ones. Both sizes are asserted
// before anything is indexed. A failed assertion leaves only this function; the calling test
// carries on.
void expectMenuBar(const MenuModel& bar, const QMap<QString, QString>& strings)
{
    const std::vector<Menu>& menus = expectedMenus();
    ASSERT_EQ(bar.menus().size(), menus.size());
    for (size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].title);
        const MenuItem& menu = bar.menus()[m];
        EXPECT_EQ(menu.kind, MenuItem::Kind::Menu);
        EXPECT_EQ(menu.text.toStdString(), strings[menus[m].title].toStdString());
        ASSERT_EQ(menu.children.size(), menus[m].entries.size());
        for (size_t e = 0; e < menus[m].entries.size(); ++e) {
            SCOPED_TRACE("position " + std::to_string(e + 1));
            const MenuEntry& expected = menus[m].entries[e];
            const MenuItem& item = menu.children[e];
            // A separator has a null label, so the lookup further down must not be reached for it.
            if (expected.id == 0) {
                EXPECT_EQ(item.kind, MenuItem::Kind::Separator);
                continue;
            }
            EXPECT_EQ(item.kind, MenuItem::Kind::Entry);
            EXPECT_EQ(item.id, expected.id);
            EXPECT_EQ(item.text.toStdString(), strings[expected.label].toStdString());
        }
    }
}

// The bar is built three times: at the first opening, after closing and opening again, and by a
// bare CreateLayout on the open window. If menus were added to those already there, the bar would
// hold six and fail the size check.
TEST(VarnelDialog, MenuBarHoldsThreeMenusInTableOrderAndIsNotDoubledWhenBuiltAgain)
{
    TestTree tree;
    VarnelHarness varnel(tree);
    varnel.start();
    const QMap<QString, QString> strings = varnelStrings();
    DialogModel* dialog = varnel.open();
    ASSERT_NE(dialog, nullptr);
    {
        SCOPED_TRACE("first opening");
        expectMenuBar(dialog->menu, strings);
    }
    EXPECT_FALSE(dialog->menu.finished()) << "MenuFinished is not called";

    ASSERT_TRUE(varnel.host().dialogs().requestClose(*dialog));
    dialog = varnel.open();
    ASSERT_NE(dialog, nullptr);
    {
        SCOPED_TRACE("second opening");
        expectMenuBar(dialog->menu, strings);
    }

    // The host starts every opening with an empty bar; the dialog must empty it itself
    // too, since CreateLayout may run on a bar that still holds its menus.
    EXPECT_TRUE(createLayoutAgain(varnel, *dialog));
    SCOPED_TRACE("CreateLayout again on the same window");
    expectMenuBar(dialog->menu, strings);
}

TEST(VarnelDialog, EveryStringHasItsOwnTextInBothLanguages)
{
    // A string missing from one table would silently fall back to English there.
    const QMap<QString, QString> english = varnelStrings("en");
    const QMap<QString, QString> german = varnelStrings("de");
    int entries = 0;
    // The IDs run from 20000 to 20210 in steps of 10, which makes 22 strings. A new string needs
    // this range extended, because the size check at the end rejects any entry the loop has not
    // counted.
    for (int id = 20000; id <= 20210; id += 10) {
        const QString symbol = varnelSymbolName(id);
        SCOPED_TRACE(symbol.toStdString() + " = " + std::to_string(id));
        ASSERT_FALSE(symbol.isEmpty()) << "no symbol has this number";
        EXPECT_FALSE(english.value(symbol).isEmpty());
        EXPECT_FALSE(german.value(symbol).isEmpty());
        ++entries;
    }
    // QMap returns its keys sorted, so the order of the entries in the two table files plays no
    // part.
    EXPECT_EQ(english.keys(), german.keys()) << "both tables hold the same entries";
    EXPECT_EQ(english.size(), entries) << "and no others";
}

TEST(VarnelDialog, TitleIsTheDialogTitleOfTheHostsLanguage)
{
    const QString english = varnelStrings("en")["IDS_DIALOG_TITLE"];
    const QString german = varnelStrings("de")["IDS_DIALOG_TITLE"];
    ASSERT_FALSE(english.isEmpty());
    ASSERT_NE(english, german) << "the languages must differ for the check to mean something";
    // The language is an option set before start(), so each one gets a harness of its own. The
    // first menu's text is checked along with the title to show that both follow the same choice.
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        TestTree tree;
        VarnelHarness varnel(tree);
        varnel.options.language = language;
        varnel.start();
        DialogModel* dialog = varnel.open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title.toStdString(),
                  varnelStrings(language)["IDS_DIALOG_TITLE"].toStdString());
        EXPECT_EQ(dialog->menu.menus().at(0).text.toStdString(),
                  varnelStrings(language)["IDS_MENU_MAIN"].toStdString());
    }
}

// ---------------------------------------------------------------------------- layout

TEST(VarnelDialog, LayoutHoldsTheEightGadgetsAndSetsUpBothListViews)
{
    TestTree tree;
    VarnelHarness varnel(tree);
    wrapTable(varnel);
    varnel.start();
    DialogModel* dialog = varnel.open();
    ASSERT_NE(dialog, nullptr);

    using Kind = DialogDescription::Kind;
    const std::pair<int32_t, Kind> gadgets[] = {
        {IDC_BANNER, Kind::UserArea},
        {IDC_ACTIVE_LIST, Kind::ListView},
        {IDC_DEACTIVATE_SELECTED, Kind::Button},
        {IDC_ACTIVATE_SELECTED, Kind::Button},
        {IDC_INACTIVE_LIST, Kind::ListView},
        {IDC_COMMIT, Kind::Button},
        {IDC_RESTART, Kind::Button},
        {IDC_CLOSE, Kind::Button},
    };
    for (const auto& [id, kind] : gadgets) {
        SCOPED_TRACE(id);
        const DialogDescription::Gadget* gadget = dialog->gadget(id);
        ASSERT_NE(gadget, nullptr);
        EXPECT_EQ(gadget->kind, kind);
    }

    for (int32_t id : {IDC_ACTIVE_LIST, IDC_INACTIVE_LIST}) {
        SCOPED_TRACE(id);
        ListViewModel* view = dialog->listView(id);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->attached);
        EXPECT_EQ(view->columns, std::vector<int32_t>({kNameColumn}));
        EXPECT_TRUE(view->multipleSelection);
    }
    using Call = std::tuple<int32_t, int32_t, int32_t>;
    // The exact comparison pins down one call per view, the active list first, each with a single
    // text column. A repeated call would leave the view looking the same but fail here.
    EXPECT_EQ(g_calls.layouts, std::vector<Call>({{IDC_ACTIVE_LIST, 1, R13_COLUMN_TEXT},
                                                  {IDC_INACTIVE_LIST, 1, R13_COLUMN_TEXT}}));
    EXPECT_EQ(g_calls.properties,
              std::vector<Call>({{IDC_ACTIVE_LIST, R13_LISTVIEW_MULTIPLE_SELECTION, 1},
                                 {IDC_INACTIVE_LIST, R13_LISTVIEW_MULTIPLE_SELECTION, 1}}));

    // The banner is bound to its gadget, with no flags.
    auto area = dialog->userAreas.find(IDC_BANNER);
    ASSERT_NE(area, dialog->userAreas.end());
    EXPECT_NE(area->second.object, nullptr);
    EXPECT_EQ(area->second.flags, 0);
    // One entry means that the banner was attached once, and with 0 as the flags actually passed
    // in.
    EXPECT_EQ(g_calls.userAreaFlags, std::vector<int32_t>({0}));
}

// CreateLayout is expected to carry on after the description fails to load: menus, title, list
// views and banner are still set up, and only the final answer is FALSE. The description is
// removed after the harness is built but before start().
TEST(VarnelDialog, WithoutItsDialogResourceEachOpeningSaysSoOnceAndStillBuildsMenusAndTitle)
{
    TestTree tree;
    writeFiles(joinPath(tree.userPlugins(), "A"), {"a.cdl64"});
    VarnelHarness varnel(tree);
    const NativePath description = joinPath(varnel.varnelFolder, "res/dialogs/DLG_VRN.ui");
    ASSERT_TRUE(TestTree::exists(description));
    ASSERT_EQ(std::remove(description.c_str()), 0);
    wrapTable(varnel);
    varnel.start();
    const QString line = "Varnel: could not load the resource file.";
    const QMap<QString, QString> strings = varnelStrings();

    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        // CreateLayout answers FALSE, so the host does not open the window at all.
        EXPECT_EQ(varnel.open(), nullptr);
        EXPECT_EQ(varnel.host().dialogs().top(), nullptr);
        EXPECT_EQ(varnel.count(line), opening);
        // Every other step of CreateLayout ran all the same.
        EXPECT_EQ(g_calls.listViewAttach, 2 * opening);
        EXPECT_EQ(g_calls.layouts.size(), static_cast<size_t>(2 * opening));
        EXPECT_EQ(g_calls.properties.size(), static_cast<size_t>(2 * opening));
        EXPECT_EQ(g_calls.userAreaAttach, opening);
        EXPECT_EQ(g_calls.flushAll, opening);
        EXPECT_EQ(g_calls.setTitle, opening);
        // open() gave null, so the dialog object has to be looked up. It exists although its
        // window was not opened, and still shows the menus and title it was given.
        DialogModel* dialog = varnelDialog(varnel);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isOpen);
        EXPECT_EQ(dialog->title.toStdString(), strings["IDS_DIALOG_TITLE"].toStdString());
        expectMenuBar(dialog->menu, strings);
    }

    DialogModel* dialog = varnelDialog(varnel);
    ASSERT_NE(dialog, nullptr);
    // A direct call fails in the same way and prints the line a third time, so the message comes
    // from CreateLayout itself and is not limited to once per session.
    EXPECT_FALSE(createLayoutAgain(varnel, *dialog));
    EXPECT_EQ(varnel.count(line), 3);
}

// ------------------------------------------------------------------------- list rows

TEST(VarnelDialogLists, RowsShowEachFoldersOwnNameWithItsIndexAsId)
{
    TestTree tree;
    writeFiles(joinPath(tree.startupPlugins(), "Same"), {"s.cdl64"});
    writeFiles(joinPath(tree.startupPlugins(), "y/x"), {"x.pyp"});
    writeFiles(joinPath(tree.userPlugins(), "D"), {"d.pyp_DEACT"});
    writeFiles(joinPath(tree.userPlugins(), "Same"), {"s.cdl64"});
    VarnelHarness varnel(tree);
    varnel.start();
    DialogModel* dialog = varnel.open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(texts(varnel.rows(IDC_ACTIVE_LIST)), Names({"Same", "x", "Same"}));
    EXPECT_EQ(varnel.ids(IDC_ACTIVE_LIST), std::vector<int32_t>({0, 1, 2}));
    EXPECT_EQ(texts(varnel.rows(IDC_INACTIVE_LIST)), Names({"D"}));
    EXPECT_EQ(varnel.ids(IDC_INACTIVE_LIST), std::vector<int32_t>({0}));

    // After a move the IDs are again the positions, in the new order.
    varnel.select(IDC_ACTIVE_LIST, {0});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    EXPECT_EQ(texts(varnel.rows(IDC_ACTIVE_LIST)), Names({"x", "Same"}));
    EXPECT_EQ(varnel.ids(IDC_ACTIVE_LIST), std::vector<int32_t>({0, 1}));
    EXPECT_EQ(texts(varnel.rows(IDC_INACTIVE_LIST)), Names({"D", "Same"}));
    EXPECT_EQ(varnel.ids(IDC_INACTIVE_LIST), std::vector<int32_t>({0, 1}));

    // Rows the view holds under other IDs are removed too, and the views are told.
    ListViewModel* active = dialog->listView(IDC_ACTIVE_LIST);
    ListViewModel* inactive = dialog->listView(IDC_INACTIVE_LIST);
    // 42 and -7 lie outside the positions in use. Clearing the rows by counting from 0 up to the
    // list's length would leave them standing.
    active->setItem(42, "stray");
    inactive->setItem(-7, "stray");
    // Read after the stray rows are added, so the increase checked below cannot come from adding
    // them and has to come from the rescan.
    const uint64_t activeGeneration = active->generation();
    const uint64_t inactiveGeneration = inactive->generation();
    varnel.send(IDM_RESCAN);
    // The rescan also undoes the move made above: nothing was committed, so the disk still has the
    // first Same as active.
    EXPECT_EQ(texts(varnel.rows(IDC_ACTIVE_LIST)), Names({"Same", "x", "Same"}));
    EXPECT_EQ(varnel.ids(IDC_ACTIVE_LIST), std::vector<int32_t>({0, 1, 2}));
    EXPECT_EQ(texts(varnel.rows(IDC_INACTIVE_LIST)), Names({"D"}));
    EXPECT_GT(active->generation(), activeGeneration);
    EXPECT_GT(inactive->generation(), inactiveGeneration);
}

// ------------------------------------------------------------------------- commands

enum class Answer { None, Yes, No };

// One ID sent to the dialog and what must follow. Before it, B was moved to the inactive
// list (staged, not committed) and row 0 of each list (A, X) is selected.
struct CommandCase {
    int32_t id;
    Answer answer;
    const char* question; // string symbol of the yes/no question, or null for none
    Names active;         // rows afterwards (unless the dialog closes)
    Names inactive;
    bool commits = false; // B's b.cdl64 renamed to b.cdl64_DEACT
    bool restarts = false;
    bool closes = false;
    bool opensManual = false;
    bool showsAbout = false;
};

const char* answerWord(Answer answer)
{
    return answer == Answer::Yes ? " answered Yes" : answer == Answer::No ? " answered No" : "";
}

// A case for commands that leave both lists as the setup made them. Callers then switch on the one
// flag that describes the effect.
CommandCase staged(int32_t id, Answer answer = Answer::None, const char* question = nullptr)
{
    return {id, answer, question, {"A", "C"}, {"X", "Y", "B"}};
}

std::vector<CommandCase> commandCases()
{
    std::vector<CommandCase> cases;
    // A is the selected row of the active list and goes to the end of the other one: X, Y, B
    // becomes X, Y, B, A. The casts give the braced list one element type for button and menu IDs.
    for (int32_t id : {int32_t(IDC_DEACTIVATE_SELECTED), int32_t(IDM_DEACTIVATE_SELECTED)})
        cases.push_back({id, Answer::None, nullptr, {"C"}, {"X", "Y", "B", "A"}});
    // The selected X leaves the inactive list and is appended to A, C.
    for (int32_t id : {int32_t(IDC_ACTIVATE_SELECTED), int32_t(IDM_ACTIVATE_SELECTED)})
        cases.push_back({id, Answer::None, nullptr, {"A", "C", "X"}, {"Y", "B"}});
    for (int32_t id : {int32_t(IDC_COMMIT), int32_t(IDM_COMMIT)}) {
        // After a commit the lists are read from disk again, so B stands in scan order, before X
        // and Y, and no longer at the end where the move had put it.
        CommandCase yes{id, Answer::Yes, "IDS_ASK_COMMIT", {"A", "C"}, {"B", "X", "Y"}};
        yes.commits = true;
        cases.push_back(yes);
        cases.push_back(staged(id, Answer::No, "IDS_ASK_COMMIT"));
    }
    for (int32_t id : {int32_t(IDC_RESTART), int32_t(IDM_RESTART)}) {
        // A restart does not commit: the rows keep the staged move, and B's file must keep its
        // name.
        CommandCase yes = staged(id, Answer::Yes, "IDS_ASK_RESTART");
        yes.restarts = true;
        cases.push_back(yes);
        cases.push_back(staged(id, Answer::No, "IDS_ASK_RESTART"));
    }
    for (int32_t id : {int32_t(IDC_CLOSE), int32_t(IDM_CLOSE)}) {
        // The rows filled in by staged() are not looked at in this case, as the dialog is closed
        // afterwards.
        CommandCase close = staged(id);
        close.closes = true;
        cases.push_back(close);
    }
    // Rescanning drops the staged move, so B is active again as it is on disk.
    cases.push_back({IDM_RESCAN, Answer::None, nullptr, {"A", "B", "C"}, {"X", "Y"}});
    // The folders that change sides are appended in the order they stood in: X, Y, B after A, C
    // here, and A, C after X, Y, B in the next case.
    cases.push_back({IDM_ACTIVATE_ALL, Answer::None, nullptr, {"A", "C", "X", "Y", "B"}, {}});
    cases.push_back({IDM_DEACTIVATE_ALL, Answer::None, nullptr, {}, {"X", "Y", "B", "A", "C"}});
    CommandCase manual = staged(IDM_MANUAL);
    manual.opensManual = true;
    cases.push_back(manual);
    CommandCase about = staged(IDM_ABOUT);
    about.showsAbout = true;
    cases.push_back(about);
    // Three gadgets that have no command of their own and two numbers that belong to nothing. They
    // must change nothing, and the dialog must still answer TRUE to them.
    for (int32_t id :
         {int32_t(IDC_BANNER), int32_t(IDC_ACTIVE_LIST), int32_t(IDC_INACTIVE_LIST), 0, 99999})
        cases.push_back(staged(id));
    return cases;
}

// Every case starts from a new tree with the same staged move, runs one command and then checks
// all effects a command can have: files, rows, window, restart, box, opened document and console
// lines. An action wired to the wrong ID therefore shows up even if the expected effect happens
// too.
TEST(VarnelDialogCommand, EachIdRunsItsOneActionAndAButtonActsLikeItsMenuEntry)
{
    const QMap<QString, QString> strings = varnelStrings();
    for (const CommandCase& c : commandCases()) {
        SCOPED_TRACE("id " + std::to_string(c.id) + answerWord(c.answer));
        TestTree tree;
        const NativePath root = tree.startupPlugins();
        writeFiles(joinPath(root, "A"), {"a.cdl64"});
        writeFiles(joinPath(root, "B"), {"b.cdl64"});
        writeFiles(joinPath(root, "C"), {"c.pyp"});
        writeFiles(joinPath(root, "X"), {"x.pyp_DEACT"});
        writeFiles(joinPath(root, "Y"), {"y.cof_DEACT"});
        VarnelHarness varnel(tree);
        wrapTable(varnel);
        varnel.start();
        DialogModel* dialog = varnel.open();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(texts(varnel.rows(IDC_ACTIVE_LIST)), Names({"A", "B", "C"}));
        ASSERT_EQ(texts(varnel.rows(IDC_INACTIVE_LIST)), Names({"X", "Y"}));
        varnel.select(IDC_ACTIVE_LIST, {1});
        varnel.send(IDM_DEACTIVATE_SELECTED);
        ASSERT_EQ(texts(varnel.rows(IDC_INACTIVE_LIST)), Names({"X", "Y", "B"}));
        varnel.select(IDC_ACTIVE_LIST, {0});
        varnel.select(IDC_INACTIVE_LIST, {0});

        // Taken after B was staged, so it also stands for the fact that staging alone renames
        // nothing on disk.
        std::vector<NativePath> disk = TestTree::files(root);
        const int linesBefore = static_cast<int>(varnel.lines().size());
        // An answer is queued only if a question is expected. A question that should not come is
        // caught by the count of boxes below, and one that fails to come leaves its answer in the
        // queue.
        if (c.answer != Answer::None)
            varnel.answer(c.answer == Answer::Yes);

        // Sent straight to the host's dialogs because the return value is part of the test.
        EXPECT_TRUE(varnel.host().dialogs().sendCommand(*dialog, c.id)) << "Command answers TRUE";

        // The new name can take the old one's place in the listing without sorting again, since B
        // holds no other file.
        if (c.commits)
            std::replace(disk.begin(), disk.end(), NativePath("B/b.cdl64"),
                         NativePath("B/b.cdl64_DEACT"));
        EXPECT_EQ(TestTree::files(root), disk);
        EXPECT_EQ(dialog->isOpen, !c.closes);
        if (!c.closes) {
            EXPECT_EQ(texts(varnel.rows(IDC_ACTIVE_LIST)), c.active);
            EXPECT_EQ(texts(varnel.rows(IDC_INACTIVE_LIST)), c.inactive);
        }
        EXPECT_EQ(varnel.host().restartRequested(), c.restarts);
        EXPECT_TRUE(varnel.host().boxes().scriptedAnswers().empty())
            << "a queued answer was not asked for";

        // A question and the About text use one box each, and no case expects both, so the count
        // is 1 or 0.
        const bool boxShown = c.question || c.showsAbout;
        EXPECT_EQ(g_calls.boxes, boxShown ? 1 : 0);
        QString box;
        if (c.question)
            box = strings[c.question];
        else if (c.showsAbout)
            box = aboutText(strings);
        // For commands that show nothing the last box must be empty as well, so a text left over
        // from loading or opening would also fail.
        EXPECT_EQ(varnel.seen().lastBox().toStdString(), box.toStdString());

        const std::vector<NativePath> opened = varnel.seen().opened;
        EXPECT_EQ(opened, c.opensManual ? std::vector<NativePath>(
                                              {joinPath(varnel.varnelFolder, "Varnel.pdf")})
                                        : std::vector<NativePath>());
        // Only lines of the plug-in itself are ruled out; the host may print lines of its own.
        EXPECT_TRUE(pluginLines(varnel.lines().mid(linesBefore)).isEmpty())
            << pluginLines(varnel.lines().mid(linesBefore)).join('\n').toStdString();
    }
}

// A refused commit must neither rename files nor rebuild the lists, as a rebuild from disk would
// move B back to the active ones. The second commit is sent by its menu entry and has to find the
// move that was staged before the first.
TEST(VarnelDialogCommand, ACommitAnsweredNoKeepsTheStagedMovesForALaterCommit)
{
    TestTree tree;
    writeFiles(joinPath(tree.userPlugins(), "A"), {"a.cdl64"});
    writeFiles(joinPath(tree.userPlugins(), "B"), {"b.pyp"});
    VarnelHarness varnel(tree);
    varnel.start();
    ASSERT_NE(varnel.open(), nullptr);
    varnel.select(IDC_ACTIVE_LIST, {1});
    varnel.send(IDC_DEACTIVATE_SELECTED);
    const std::vector<NativePath> disk = TestTree::files(tree.userPlugins());

    varnel.answer(false);
    varnel.send(IDC_COMMIT);
    EXPECT_EQ(TestTree::files(tree.userPlugins()), disk);
    EXPECT_EQ(texts(varnel.rows(IDC_INACTIVE_LIST)), Names({"B"}));

    varnel.answer(true);
    varnel.send(IDM_COMMIT);
    EXPECT_TRUE(TestTree::exists(joinPath(tree.userPlugins(), "B/b.pyp_DEACT")));
    EXPECT_FALSE(TestTree::exists(joinPath(tree.userPlugins(), "B/b.pyp")));
    EXPECT_EQ(texts(varnel.rows(IDC_ACTIVE_LIST)), Names({"A"}));
    EXPECT_EQ(texts(varnel.rows(IDC_INACTIVE_LIST)), Names({"B"}));
}

// ---------------------------------------------------------------- About and manual

TEST(VarnelDialogAbout, IsTheNameThenTwoParagraphsOfTheAboutStrings)
{
    const QMap<QString, QString> strings = varnelStrings();
    // Empty strings here would make the first case equal to the second, and it would then prove
    // nothing about which text goes where.
    for (const char* symbol :
         {"IDS_VRN_NAME", "IDS_ABOUT_1", "IDS_ABOUT_2", "IDS_ABOUT_3", "IDS_ABOUT_4"})
        ASSERT_FALSE(strings[symbol].isEmpty()) << symbol << " must have a text for the first case";
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "every string empty" : "the installed strings");
        TestTree tree;
        VarnelHarness varnel(tree);
        QString expected = aboutText(strings);
        if (empty) {
            // Writes each known symbol with an empty text, so the entries exist and are merely
            // blank. The file has to be in place before start().
            std::string table;
            for (const QString& symbol : strings.keys())
                table += symbol.toStdString() + " \"\"\n";
            TestTree::write(joinPath(varnel.varnelFolder, "res/strings_en/strings.txt"), table);
            // What remains of the text are its fixed separators, so empty parts are neither
            // skipped nor joined differently.
            expected = "\n\n, \n\n\n";
        }
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
        varnel.send(IDM_ABOUT);
        EXPECT_EQ(varnel.seen().lastBox().toStdString(), expected.toStdString());
    }
}

// Varnel passes on the path without checking that the file is there: with or without the PDF the
// host gets the same path, and Varnel prints no line and shows no box about a missing file.
TEST(VarnelDialogManual, HandsTheHostThePdfBesideTheModuleWhetherOrNotItExists)
{
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "with the manual" : "without the manual");
        TestTree tree;
        writeFiles(joinPath(tree.userPlugins(), "A"), {"a.cdl64"});
        VarnelHarness varnel(tree);
        const NativePath manual = joinPath(varnel.varnelFolder, "Varnel.pdf");
        if (present)
            TestTree::write(manual, "%PDF-1.4\n");
        varnel.start();
        ASSERT_NE(varnel.open(), nullptr);
        // Covers the whole tree and not just the plug-in folders, so a manual created or a file
        // touched by name anywhere in it would be noticed.
        const std::vector<NativePath> disk = TestTree::files(tree.base());
        const int linesBefore = static_cast<int>(varnel.lines().size());
        varnel.send(IDM_MANUAL);
        EXPECT_EQ(varnel.seen().opened, std::vector<NativePath>({manual}));
        EXPECT_TRUE(pluginLines(varnel.lines().mid(linesBefore)).isEmpty())
            << pluginLines(varnel.lines().mid(linesBefore)).join('\n').toStdString();
        EXPECT_TRUE(varnel.seen().boxes.empty()) << "no box of its own";
        EXPECT_EQ(TestTree::files(tree.base()), disk);
        EXPECT_EQ(texts(varnel.rows(IDC_ACTIVE_LIST)), Names({"A"}));
    }
}

// -------------------------------------------------------------------------- closing

TEST(VarnelDialogClose, ClosesAtOnceWithStagedMovesWhichTheNextOpeningForgets)
{
    enum class Way { Button, Menu, CloseControl };
    for (const Way way : {Way::Button, Way::Menu, Way::CloseControl}) {
        SCOPED_TRACE(way == Way::Button ? "close button"
                     : way == Way::Menu ? "close menu entry"
                                        : "the window's close control");
        TestTree tree;
        writeFiles(joinPath(tree.userPlugins(), "A"), {"a.cdl64"});
        writeFiles(joinPath(tree.userPlugins(), "B"), {"b.cdl64"});
        VarnelHarness varnel(tree);
        varnel.start();
        DialogModel* dialog = varnel.open();
        ASSERT_NE(dialog, nullptr);
        varnel.select(IDC_ACTIVE_LIST, {0});
        varnel.send(IDC_DEACTIVATE_SELECTED);
        ASSERT_EQ(texts(varnel.rows(IDC_INACTIVE_LIST)), Names({"A"}));
        const std::vector<NativePath> disk = TestTree::files(tree.userPlugins());

        // The close control goes through the host's close request, which the dialog could refuse.
        // The button and the menu entry arrive as ordinary commands.
        if (way == Way::CloseControl)
            EXPECT_TRUE(varnel.host().dialogs().requestClose(*dialog)) << "AskClose refused";
        else
            varnel.send(way == Way::Button ? IDC_CLOSE : IDM_CLOSE);
        EXPECT_FALSE(dialog->isOpen);
        EXPECT_TRUE(varnel.seen().boxes.empty()) << "nothing is asked";
        EXPECT_EQ(TestTree::files(tree.userPlugins()), disk);

        // The host reopens the same dialog object, so the pointer from the first opening stays
        // valid while the window is closed. Because the object lives on, its old lists have to be
        // replaced at each opening.
        ASSERT_EQ(varnel.open(), dialog);
        EXPECT_EQ(texts(varnel.rows(IDC_ACTIVE_LIST)), Names({"A", "B"}));
        EXPECT_TRUE(varnel.rows(IDC_INACTIVE_LIST).isEmpty());
    }
}

} // namespace
} // namespace r13::test
