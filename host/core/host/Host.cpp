/*
 * Builds the parts of the host and runs their lifetime: construction makes this host the current
 * one, start() loads the modules, and shutdown() takes everything down before the destructor
 * unloads them. Table entries reach the host through current_, so it must be set before any module
 * runs. The flags started_ and shutDown_ let each of the two phases run once. Commands are invoked
 * by id through ModuleCalls.
 */
#include "core/host/Host.h"

#include "core/console/CrashGuard.h"
#include "core/host/HostTable.h"

namespace r13 {

Host::Host(HostOptions options, FrontEnd& frontEnd, ImageDecoder decoder)
    : options_(std::move(options)), frontEnd_(frontEnd), decoder_(std::move(decoder)),
      table_(makeHostTable()), console_(options_.echoConsole ? stdout : nullptr),
      refusedRenames_(console_), busy_(frontEnd), calls_(console_, busy_, refusedRenames_),
      commands_(decoder_, console_), boxes_(frontEnd, busy_), dialogs_(calls_, frontEnd, console_),
      loader_(options_, table_, console_, calls_, commands_, dialogs_)
{
    current_ = this;
}

Host::~Host()
{
    // Ending modules and destroying their commands runs code inside them, so it must come before
    // unloadAll().
    shutdown();
    loader_.unloadAll();
    if (current_ == this)
        current_ = nullptr;
}

void Host::start()
{
    if (started_)
        return;
    started_ = true;
    // Set before loading, so the crash hook's table is already in place while modules start.
    setCrashHookTable(&table_);
    loader_.loadAll();
}

void Host::shutdown()
{
    if (shutDown_ || !started_)
        return;
    shutDown_ = true;

    // Dialogs close while their modules are still running; command objects go only after every
    // module was ended.
    dialogs_.closeAll();
    loader_.endAll();
    commands_.destroy(nullptr, calls_);
    // Dialogs a module never freed go with the host; their objects are the module's.
    dialogs_.clear();

    if (allocator_.liveBlocks() > 0) {
        const auto sites = allocator_.liveSites();
        QStringList shown;
        // At most five sites are named. With seven, the line shows five and then ", ...", while
        // the block count stays the full one.
        for (size_t i = 0; i < sites.size() && i < 5; ++i)
            shown << QString::fromStdString(sites[i]);
        console_.print(QStringLiteral("r13host: modules left %1 blocks unfreed (%2%3)")
                           .arg(allocator_.liveBlocks())
                           .arg(shown.join(QStringLiteral(", ")))
                           .arg(sites.size() > 5 ? QStringLiteral(", ...") : QString()));
    }
    setCrashHookTable(nullptr);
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
    calls_.run(copy.module, [&] { return copy.callbacks.execute(copy.object, nullptr); });
    return true;
}

} // namespace r13
