/*
 * Brackets each call into a module: enter makes it the running one and returns its predecessor,
 * which leave puts back, so nested calls unwind in order.
 */
#include "core/modules/ModuleCalls.h"

#include "core/console/BusyClock.h"
#include "core/console/Console.h"
#include "core/console/CrashGuard.h"
#include "core/files/FileOps.h"
#include "core/files/RefusedRenames.h"
#include "core/modules/ModuleRecord.h"

#include <cerrno>

namespace r13 {

ModuleRecord* ModuleCalls::enter(ModuleRecord* module)
{
    ModuleRecord* previous = running_;
    name(module);
    busy_.beginCall();
    ++depth_;
    return previous;
}

void ModuleCalls::leave(ModuleRecord* previous, const FollowedLinks::Scope& links)
{
    busy_.endCall();
    // The previous module is restored before the note is printed, so the console no longer takes
    // the finished module as running.
    name(previous);
    noteLinksNotFollowed(links);
    if (--depth_ == 0)
        refusedRenames_.callEnded();
}

void ModuleCalls::name(ModuleRecord* module)
{
    running_ = module;
    console_.moduleRunning(module != nullptr);
    // Only a pointer is passed, so the record's crashName must stay unchanged while the module
    // runs.
    setCrashContext(module ? module->crashName.constData() : nullptr);
}

void ModuleCalls::noteLinksNotFollowed(const FollowedLinks::Scope& links)
{
    const QString note = links.note();
    if (!note.isEmpty())
        console_.print(note);
}

bool ModuleCalls::rename(const NativePath& source, const NativePath& target)
{
    // Cleared so that a refusal that sets no errno does not report one left by an earlier call.
    errno = 0;
    if (renameNoReplace(source, target)) {
        busy_.noteRenamed();
        return true;
    }
    refusedRenames_.refused(source, target, errno);
    return false;
}

} // namespace r13
