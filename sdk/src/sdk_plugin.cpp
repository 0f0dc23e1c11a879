#include "sdk_plugin.h"

#include "sdk_general.h"
#include "sdk_internal.h"

using sdk_detail::HostFn;
using sdk_detail::RunOverride;
using sdk_detail::UnitsOf;

namespace {

/* The object handed to the host is the command's BaseData part, the type that
 * BaseData::Destructor receives; the callbacks convert back from it. */
CommandData* AsCommand(void* object)
{
    return static_cast<CommandData*>(static_cast<BaseData*>(object));
}

r13_bool ExecuteCallback(void* object, void* doc)
{
    return RunOverride(
        0, [&] { return AsCommand(object)->Execute(static_cast<BaseDocument*>(doc)) ? 1 : 0; });
}

R13CommandState GetStateCallback(void* object, void* doc)
{
    // A failing command is not offered.
    return RunOverride<R13CommandState>(R13_COMMAND_STATE_NONE, [&] {
        return AsCommand(object)->GetState(static_cast<BaseDocument*>(doc));
    });
}

const R13CommandCallbacks commandCallbacks = {sizeof(R13CommandCallbacks), ExecuteCallback,
                                              GetStateCallback};

} // namespace

BaseData::~BaseData() = default;

void BaseData::Destructor(void* data)
{
    delete static_cast<BaseData*>(data);
}

CommandData::~CommandData() = default;

Bool CommandData::Execute(BaseDocument*)
{
    return FALSE;
}

Bool CommandData::ExecuteSubID(BaseDocument*, LONG)
{
    return FALSE;
}

Bool CommandData::ExecuteOptionID(BaseDocument*, LONG, LONG)
{
    return FALSE;
}

LONG CommandData::GetState(BaseDocument*)
{
    return CMD_ENABLED;
}

Bool CommandData::GetSubContainer(BaseDocument*, BaseContainer&)
{
    return FALSE;
}

Bool CommandData::RestoreLayout(void*)
{
    return FALSE;
}

String CommandData::GetScriptName()
{
    return String();
}

Bool CommandData::Message(LONG, void*)
{
    return TRUE;
}

namespace {

// Hands the command to the host with its icon as a bitmap, as a file, or with none.
Bool Register(LONG id, const String& name, LONG flags, BaseBitmap* icon, const Filename* iconFile,
              const String& help, CommandData* dat)
{
    if (!dat)
        return FALSE;
    auto reg = HostFn(&R13HostTable::register_command);
    R13CommandRegistration registration{};
    registration.size = sizeof(R13CommandRegistration);
    registration.id = id;
    registration.flags = flags;
    registration.name = UnitsOf(name);
    registration.name_length = name.GetLength();
    registration.help = UnitsOf(help);
    registration.help_length = help.GetLength();
    registration.icon = icon ? icon->GetHandle() : nullptr;
    if (iconFile) {
        registration.icon_path = iconFile->GetNative().data();
        registration.icon_path_length = sdk_detail::Length(iconFile->GetNative());
    }
    registration.object = static_cast<void*>(static_cast<BaseData*>(dat));
    registration.callbacks = &commandCallbacks;
    registration.destructor = &BaseData::Destructor;
    const Bool registered = reg && reg(sdk_detail::Module(), &registration);
    // The object is handed over with the call: one the host refused is destroyed here, so
    // that a failed registration leaks nothing and the caller never frees it itself.
    if (!registered)
        BaseData::Destructor(static_cast<BaseData*>(dat));
    return registered ? TRUE : FALSE;
}

} // namespace

Bool RegisterCommandPlugin(LONG id, const String& name, LONG flags, BaseBitmap* icon,
                           const String& help, CommandData* dat)
{
    return Register(id, name, flags, icon, nullptr, help, dat);
}

Bool RegisterCommandPlugin(LONG id, const String& name, LONG flags, const String& icon,
                           const String& help, CommandData* dat)
{
    if (!icon.Content())
        return Register(id, name, flags, nullptr, nullptr, help, dat);
    // The host decodes the picture when it first shows the icon: a module that starts
    // among hundreds costs no decoding at the start.
    const Filename file = GeGetPluginPath() + Filename("res") + Filename(icon);
    return Register(id, name, flags, nullptr, &file, help, dat);
}
