#include "core/Host.h"

#include "core/CrashGuard.h"
#include "core/HostTable.h"

#include <algorithm>

#include <dlfcn.h>

namespace r13 {

Host::Host(HostOptions options, FrontEnd& frontEnd, ImageDecoder decoder)
    : options_(std::move(options)), frontEnd_(frontEnd), decoder_(std::move(decoder)),
      table_(makeHostTable()), console_(options_.echoConsole ? stdout : nullptr), loader_(*this),
      commands_(decoder_, console_), refusedRenames_(console_), busy_(frontEnd),
      boxes_(frontEnd, busy_), dialogs_(*this, frontEnd)
{
    current_ = this;
}

Host::~Host()
{
    // This must come before unloadAll(): ending modules and destroying their commands runs module
    // code, whose table calls still need current_.
    shutdown();
    loader_.unloadAll();
    if (current_ == this)
        current_ = nullptr;
}

void Host::enterModule(ModuleRecord* module)
{
    callingModule_ = module;
    console_.moduleRunning(module != nullptr);
    setCrashContext(module ? module->crashName.constData() : nullptr);
}

void Host::noteLinksNotFollowed(const FollowedLinks::Scope& links)
{
    const QString note = links.note();
    if (!note.isEmpty())
        console_.print(note);
}

void Host::start()
{
    if (started_)
        return;
    started_ = true;
    setCrashHookTable(&table_);
    loader_.loadAll();
}

void Host::shutdown()
{
    if (shutDown_ || !started_)
        return;
    // Set before the work, so a nested call to shutdown() returns at once.
    shutDown_ = true;

    dialogs_.closeAll();
    loader_.endAll();
    destroyCommands(nullptr);
    // Dialogs a module never freed go with the host; their objects are the module's.
    dialogs_.clear();

    if (allocator_.liveBlocks() > 0) {
        const auto sites = allocator_.liveSites();
        QStringList shown;
        // With seven sites, five are named and ", ..." follows them.
        for (size_t i = 0; i < sites.size() && i < 5; ++i)
            shown << QString::fromStdString(sites[i]);
        console_.print(QStringLiteral("r13host: modules left %1 blocks unfreed (%2%3)")
                           .arg(allocator_.liveBlocks())
                           .arg(shown.join(QStringLiteral(", ")))
                           .arg(sites.size() > 5 ? QStringLiteral(", ...") : QString()));
    }
    setCrashHookTable(nullptr);
}

void Host::destroyCommands(const ModuleRecord* module)
{
    for (RegisteredCommand& command : commands_.take(module)) {
        if (command.destructor)
            callInto(command.module, [&] { command.destructor(command.object); });
    }
}

bool Host::endFailedModule(ModuleRecord& module)
{
    const bool registeredCommands = commands_.holds(&module);
    if (module.initialised) {
        callInto(&module, [&] { return module.main(R13_REQUEST_END, nullptr, nullptr, nullptr); });
        module.initialised = false;
    }
    // It will not run, so nothing it registered before failing may stay.
    destroyCommands(&module);
    // What a module leaves with the host runs in its library: its commands' code, a dialog's
    // callbacks, its own handler chained into the crash hook. Without any of them, the
    // library can go now rather than at the host's end.
    const bool holdsDialog = std::any_of(dialogs_.begin(), dialogs_.end(), [&](const auto& dialog) {
        return dialog->module == &module;
    });
    return !registeredCommands && !holdsDialog && !crashHookIn(module);
}

bool Host::crashHookIn(const ModuleRecord& module) const
{
    Dl_info hook{}, own{};
    return table_.crash_hook && module.main &&
           ::dladdr(reinterpret_cast<void*>(table_.crash_hook), &hook) != 0 &&
           ::dladdr(reinterpret_cast<void*>(module.main), &own) != 0 &&
           hook.dli_fbase == own.dli_fbase;
}

bool Host::invokeCommand(int32_t id, QString* error)
{
    const RegisteredCommand* command = commands_.find(id);
    if (!command) {
        if (error)
            *error = QStringLiteral("no command with plug-in ID %1 is registered").arg(id);
        return false;
    }
    const RegisteredCommand copy = *command; // the registry may change during the call
    // The callback's own result is not looked at: true means the command was found and called.
    callInto(copy.module, [&] { return copy.callbacks.execute(copy.object, nullptr); });
    return true;
}

} // namespace r13
