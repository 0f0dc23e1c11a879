// Reaches the host's resource, dialog and picture services the way a plug-in does and
// says on the console what each answered, so that the hostile-input tests can put any
// file in its res folder and watch the host refuse it in words. It ships no resources:
// every test writes the res folder it needs.
//
// At PLUGINMESSAGE_LOAD_RESOURCES it loads the module's resources ("hostileprobe: resources
// loaded/refused"); its commands:
//   command 1057400 opens a dialog built from dialog description 12001
//   command 1057401 loads res/good and then res/picture into one bitmap
//   command 1057402 prints string 12010

#include "r13sdk.h"

namespace {

const LONG ID_DIALOG_COMMAND = 1057400;
const LONG ID_PICTURE_COMMAND = 1057401;
const LONG ID_STRING_COMMAND = 1057402;

// The numbers the tests' c4d_symbols.h gives these symbols.
const LONG DLG_HOSTILE = 12001;
const LONG IDC_HOSTILE_LIST = 12002;
const LONG IDC_HOSTILE_AREA = 12003;
const LONG IDS_HOSTILE_TEXT = 12010;

void Say(const char* what, Bool yes, const char* ifYes, const char* ifNo)
{
    GePrint(String("hostileprobe: ") + what + " " + (yes ? ifYes : ifNo));
}

class ProbeArea : public GeUserArea {};

class ProbeDialog : public GeDialog {
public:
    Bool CreateLayout() override
    {
        const Bool loaded = LoadDialogResource(DLG_HOSTILE, &resource, DIALOGRESOURCEFLAGS_0);
        Say("dialog resource", loaded, "loaded", "refused");
        if (!loaded)
            return FALSE;
        Say("list view", list.AttachListView(this, IDC_HOSTILE_LIST), "attached", "not attached");
        Say("user area", AttachUserArea(area, IDC_HOSTILE_AREA), "attached", "not attached");
        return TRUE;
    }

private:
    SimpleListView list;
    ProbeArea area;
};

class DialogCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        const Bool opened = dialog.Open(DIALOGTYPE_NON_MODAL, ID_DIALOG_COMMAND, DIALOGPOS_HOST,
                                        DIALOGPOS_HOST, 300, 200, 0);
        Say("dialog", opened, "opened", "not opened");
        if (opened)
            dialog.Close();
        return opened;
    }

private:
    ProbeDialog dialog;
};

void Load(BaseBitmap* bitmap, const char* name)
{
    const LONG result = bitmap->Init(GeGetPluginPath() + Filename("res") + Filename(name));
    GePrint(String("hostileprobe: ") + name + " answered " + LongToString(result) + ", now " +
            LongToString(bitmap->GetBw()) + "x" + LongToString(bitmap->GetBh()));
}

// One bitmap for both loads: a load that fails must leave the good picture in it.
class PictureCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        BaseBitmap* bitmap = BaseBitmap::Alloc();
        if (!bitmap) {
            GePrint("hostileprobe: no bitmap");
            return FALSE;
        }
        Load(bitmap, "good");
        Load(bitmap, "picture");
        BaseBitmap::Free(bitmap);
        return TRUE;
    }
};

class StringCommand : public CommandData {
public:
    Bool Execute(BaseDocument*) override
    {
        GePrint(String("hostileprobe: string ") + GeLoadString(IDS_HOSTILE_TEXT));
        return TRUE;
    }
};

} // namespace

Bool PluginStart()
{
    Bool registered =
        RegisterCommandPlugin(ID_DIALOG_COMMAND, String("Hostile dialog"), PLUGINFLAGS_0, nullptr,
                              String(), SDK_NEW DialogCommand);
    registered = RegisterCommandPlugin(ID_PICTURE_COMMAND, String("Hostile picture"), PLUGINFLAGS_0,
                                       nullptr, String(), SDK_NEW PictureCommand) &&
                 registered;
    registered = RegisterCommandPlugin(ID_STRING_COMMAND, String("Hostile string"), PLUGINFLAGS_0,
                                       nullptr, String(), SDK_NEW StringCommand) &&
                 registered;
    return registered;
}

Bool PluginMessage(LONG id, void*)
{
    if (id != PLUGINMESSAGE_LOAD_RESOURCES)
        return id == PLUGINMESSAGE_NONE;
    const Bool loaded = resource.Init();
    Say("resources", loaded, "loaded", "refused");
    return loaded;
}

void PluginEnd()
{
}
