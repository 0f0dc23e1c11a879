#pragma once
// The guard of every call into a module. While a call runs, the crash report names its
// module and the console knows that a module runs; the busy clock times it. The call has its
// own record of the links to folders that its listings followed (FollowedLinks), and what was
// not followed is said once, when it returns. When the outermost call returns, the renames
// refused during it are summed up. The classes that call modules (ModuleLoader,
// DialogRegistry, CommandRegistry) are handed this guard, not the Host.

#include "core/common/NativePath.h"
#include "core/files/FollowedLinks.h"

namespace r13 {

class BusyClock;
class Console;
class RefusedRenames;
struct ModuleRecord;

class ModuleCalls {
public:
    ModuleCalls(Console& console, BusyClock& busy, RefusedRenames& refusedRenames)
        : console_(console), busy_(busy), refusedRenames_(refusedRenames)
    {
    }
    ModuleCalls(const ModuleCalls&) = delete;
    ModuleCalls& operator=(const ModuleCalls&) = delete;

    // Runs `call`, code of `module` (null: of no module the host knows), inside the guard.
    template <class Call>
    auto run(ModuleRecord* module, Call&& call) -> decltype(call())
    {
        struct Restore {
            ModuleCalls& calls;
            ModuleRecord* previous;
            FollowedLinks::Scope links;
            ~Restore() { calls.leave(previous, links); }
        } restore{*this, enter(module), {}};
        return call();
    }

    // A rename a module asked for: it never replaces a file. One made counts on the busy
    // clock; one refused is said on the console, with the system's reason, since the module
    // may say nothing of it (Varnel's commit is silent).
    bool rename(const NativePath& source, const NativePath& target);

    // Calls into modules under way, nested ones included.
    int depth() const { return depth_; }

    // Prints the scope's note, if it has one.
    void noteLinksNotFollowed(const FollowedLinks::Scope& links);

private:
    // Both answer the module that ran before.
    ModuleRecord* enter(ModuleRecord* module);
    void leave(ModuleRecord* previous, const FollowedLinks::Scope& links);
    void name(ModuleRecord* module);

    Console& console_;
    BusyClock& busy_;
    RefusedRenames& refusedRenames_;
    ModuleRecord* running_ = nullptr;
    int depth_ = 0;
};

} // namespace r13
