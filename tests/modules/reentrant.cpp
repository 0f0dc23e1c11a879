// A module that calls the host back at odd moments: from one of the callbacks the host
// makes, it closes its dialog, closes and opens it again, opens another dialog, frees its
// dialog, or opens the same dialog again. Its dialogs are made through the host's table
// itself (t_C4DOS), so that it can free a dialog from inside that dialog's own callback.
//
// R13_REENTRANT="CALLBACK ACTION" names the moment and the call, read when the callback
// runs; the call is made once per run of command 1057500, the first time CALLBACK runs.
//   CALLBACK: create_layout init_values area_init area_draw area_sized command ask_close
//             destroy_window execute
//   ACTION:   close reopen open_other free open_again
// Command 1057500 opens dialog A (the one acted on); command 1057501 opens dialog B. Both
// are laid out from the dialog probe's description DLG_PROBE: a user area IDC_PROBE_AREA,
// list views IDC_PROBE_LEFT (one row, "row") and IDC_PROBE_RIGHT, buttons; their windows
// are titled "Reentrant A" and "Reentrant B".
// Every call it makes is told on the console: "reentrant: CALLBACK ACTION: CALL answered
// TRUE|FALSE".

#include "r13sdk.h"

#include <cstdlib>
#include <cstring>
#include <string>

// The module as the host knows it: the SDK keeps it from start-up (sdk/src/sdk_internal.h).
namespace sdk_detail {
R13Module* Module();
}

namespace {

const LONG ID_OPEN_A = 1057500;
const LONG ID_OPEN_B = 1057501;
const LONG DLG_PROBE = 11001;
const LONG IDC_PROBE_AREA = 11002;
const LONG IDC_PROBE_LEFT = 11003;
const LONG IDC_PROBE_RIGHT = 11004;

struct Dialog {
    const char* name;
    R13Dialog* handle = nullptr;
};

Dialog dialogA{"A"};
Dialog dialogB{"B"};
// The area's object: the host only compares it.
int areaObject = 0;
bool fired = false;

void say(const std::string& line)
{
    GePrint(String(("reentrant: " + line).c_str()));
}

std::string caseWord(int index)
{
    const char* value = std::getenv("R13_REENTRANT");
    std::string text = value ? value : "";
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return index == 0 ? text : std::string();
    return index == 0 ? text.substr(0, blank) : text.substr(blank + 1);
}

r13_bool openDialog(Dialog& dialog);

// The call the case names, made once, from inside `callback`.
void act(const char* callback)
{
    if (fired || caseWord(0) != callback)
        return;
    fired = true;
    const std::string action = caseWord(1);
    const std::string where = std::string(callback) + " " + action + ": ";
    auto tell = [&](const char* call, r13_bool answer) {
        say(where + call + " answered " + (answer ? "TRUE" : "FALSE"));
    };
    if (action == "close") {
        tell("close A", t_C4DOS->dialog_close(dialogA.handle));
    } else if (action == "reopen") {
        tell("close A", t_C4DOS->dialog_close(dialogA.handle));
        tell("open A", openDialog(dialogA));
    } else if (action == "open_other") {
        tell("open B", openDialog(dialogB));
    } else if (action == "free") {
        t_C4DOS->dialog_free(dialogA.handle);
        dialogA.handle = nullptr;
        say(where + "freed A");
    } else if (action == "open_again") {
        tell("open A", openDialog(dialogA));
    }
}

Dialog& dialogOf(void* object)
{
    return object == &dialogB ? dialogB : dialogA;
}

// Only dialog A acts; B is the other dialog, opened and left alone.
bool isA(void* object)
{
    return object == &dialogA;
}

r13_bool R13_CALL areaInit(void* object)
{
    (void)object;
    act("area_init");
    return 1;
}

void R13_CALL areaDraw(void*, int32_t, int32_t, int32_t, int32_t, const R13Container*)
{
    act("area_draw");
}

void R13_CALL areaSized(void*, int32_t, int32_t)
{
    act("area_sized");
}

r13_bool R13_CALL createLayout(void* object)
{
    Dialog& dialog = dialogOf(object);
    if (!t_C4DOS->dialog_load_resource(dialog.handle, resource.GetHandle(), DLG_PROBE,
                                       R13_FLAGS_NONE))
        return 0;
    t_C4DOS->list_view_attach(dialog.handle, IDC_PROBE_LEFT);
    t_C4DOS->list_view_attach(dialog.handle, IDC_PROBE_RIGHT);
    const uint16_t title[] = {
        'R', 'e', 'e', 'n', 't', 'r', 'a', 'n', 't', ' ', static_cast<uint16_t>(dialog.name[0])};
    t_C4DOS->dialog_set_title(dialog.handle, title, 11);
    if (isA(object)) {
        R13UserAreaCallbacks area{};
        area.size = sizeof area;
        area.init = areaInit;
        area.draw = areaDraw;
        area.sized = areaSized;
        t_C4DOS->user_area_attach(dialog.handle, IDC_PROBE_AREA, &areaObject, &area,
                                  R13_FLAGS_NONE);
        act("create_layout");
    }
    return 1;
}

r13_bool R13_CALL initValues(void* object)
{
    Dialog& dialog = dialogOf(object);
    R13Container* layout = t_C4DOS->container_new();
    R13Container* row = t_C4DOS->container_new();
    const LONG column = 0x6E616D65;
    t_C4DOS->container_set_long(layout, column, R13_COLUMN_TEXT);
    t_C4DOS->list_view_set_layout(dialog.handle, IDC_PROBE_LEFT, 1, layout);
    const uint16_t text[] = {'r', 'o', 'w'};
    t_C4DOS->container_set_string(row, column, text, 3);
    t_C4DOS->list_view_set_item(dialog.handle, IDC_PROBE_LEFT, 1, row);
    t_C4DOS->list_view_data_changed(dialog.handle, IDC_PROBE_LEFT);
    t_C4DOS->container_free(row);
    t_C4DOS->container_free(layout);
    if (isA(object))
        act("init_values");
    return 1;
}

r13_bool R13_CALL command(void* object, int32_t, const R13Container*)
{
    if (isA(object))
        act("command");
    return 1;
}

r13_bool R13_CALL askClose(void* object)
{
    if (isA(object))
        act("ask_close");
    return 0; // it may close
}

void R13_CALL destroyWindow(void* object)
{
    if (isA(object))
        act("destroy_window");
}

r13_bool openDialog(Dialog& dialog)
{
    if (!dialog.handle) {
        R13DialogCallbacks callbacks{};
        callbacks.size = sizeof callbacks;
        callbacks.create_layout = createLayout;
        callbacks.init_values = initValues;
        callbacks.command = command;
        callbacks.ask_close = askClose;
        callbacks.destroy_window = destroyWindow;
        dialog.handle = t_C4DOS->dialog_new(sdk_detail::Module(), &dialog, &callbacks);
    }
    const LONG id = &dialog == &dialogA ? ID_OPEN_A : ID_OPEN_B;
    return t_C4DOS->dialog_open(dialog.handle, R13_DIALOG_NON_MODAL, id, R13_DIALOG_PLACED_BY_HOST,
                                R13_DIALOG_PLACED_BY_HOST, 400, 300, 0);
}

class OpenCommand : public CommandData {
public:
    explicit OpenCommand(Dialog& dialog) : dialog_(dialog) {}
    Bool Execute(BaseDocument*) override
    {
        fired = false;
        const r13_bool opened = openDialog(dialog_);
        say(std::string("open ") + dialog_.name + " answered " + (opened ? "TRUE" : "FALSE"));
        if (&dialog_ == &dialogA)
            act("execute");
        return TRUE;
    }

private:
    Dialog& dialog_;
};

} // namespace

Bool PluginStart()
{
    return RegisterCommandPlugin(ID_OPEN_A, String("Reentrant A"), PLUGINFLAGS_0, nullptr, String(),
                                 SDK_NEW OpenCommand(dialogA)) &&
           RegisterCommandPlugin(ID_OPEN_B, String("Reentrant B"), PLUGINFLAGS_0, nullptr, String(),
                                 SDK_NEW OpenCommand(dialogB));
}

Bool PluginMessage(LONG id, void*)
{
    if (id == PLUGINMESSAGE_LOAD_RESOURCES)
        return resource.Init();
    return id == PLUGINMESSAGE_NONE;
}

void PluginEnd()
{
    if (dialogA.handle)
        t_C4DOS->dialog_free(dialogA.handle);
    if (dialogB.handle)
        t_C4DOS->dialog_free(dialogB.handle);
    dialogA.handle = nullptr;
    dialogB.handle = nullptr;
}
