#pragma once
// The running host: its options, the function table it hands every module, the modules
// with their commands and their lifetime, and callInto, through which every call into a
// module passes. One Host runs per process at a time; the table's plain C entries reach
// it through Host::current(). What it shows the user lives in classes of their own that
// it owns: the dialogs (DialogRegistry), the message boxes with a script's answers
// (MessageBoxes) and the busy cursor's clock (BusyClock).

#include "core/Allocator.h"
#include "core/BusyClock.h"
#include "core/CommandRegistry.h"
#include "core/Console.h"
#include "core/DialogRegistry.h"
#include "core/FollowedLinks.h"
#include "core/FrontEnd.h"
#include "core/HostOptions.h"
#include "core/ImageDecoder.h"
#include "core/MessageBoxes.h"
#include "core/ModuleLoader.h"
#include "core/RefusedRenames.h"

#include <r13_abi.h>

namespace r13 {

class Host {
public:
    Host(HostOptions options, FrontEnd& frontEnd, ImageDecoder decoder = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Inline: every table entry asks for it, millions of times in a scan.
    static Host* current() { return current_; }

    // The table every module gets. A test may replace entries before start().
    R13HostTable& table() { return table_; }

    const HostOptions& options() const { return options_; }
    Console& console() { return console_; }
    Allocator& allocator() { return allocator_; }
    FrontEnd& frontEnd() { return frontEnd_; }
    const ImageDecoder& imageDecoder() const { return decoder_; }
    ModuleLoader& modules() { return loader_; }
    CommandRegistry& commands() { return commands_; }
    // Renames refused for the modules, told on the console; counted per call into a module.
    RefusedRenames& refusedRenames() { return refusedRenames_; }
    BusyClock& busy() { return busy_; }
    MessageBoxes& boxes() { return boxes_; }
    DialogRegistry& dialogs() { return dialogs_; }
    // The test seam: reports what the host shows outside its dialogs; null for none.
    void setObserver(HostObserver* observer) { boxes_.setObserver(observer); }

    // Loads every module under both plug-in roots and prints the load report.
    void start();
    // Closes every dialog, ends every module (R13_REQUEST_END, newest first) and destroys the
    // registered command objects. Runs once; the destructor calls it too.
    void shutdown();
    // Ends a module whose start failed: R13_REQUEST_END and its commands destroyed. True
    // when it left nothing that runs in its library (no command, no dialog, no handler in
    // the crash hook), so that the library can be unloaded at once.
    bool endFailedModule(ModuleRecord& module);

    // Runs the command's execute callback; false with a reason when there is no such command.
    bool invokeCommand(int32_t id, QString* error);

    void requestRestart()
    {
        restartRequested_ = true;
        frontEnd_.restartRequested();
    }
    bool restartRequested() const { return restartRequested_; }

    // Calls into a module, naming it for the crash report while the call runs. The call has
    // its own record of the links to folders that its listings followed (FollowedLinks), and
    // what was not followed is said once, when it returns. When the outermost call returns,
    // the renames refused during it are summed up.
    template <class Call>
    auto callInto(ModuleRecord* module, Call&& call) -> decltype(call())
    {
        ModuleRecord* previous = callingModule_;
        enterModule(module);
        busy_.beginCall();
        ++callDepth_;
        struct Restore {
            Host* host;
            ModuleRecord* previous;
            FollowedLinks::Scope links;
            ~Restore()
            {
                host->busy_.endCall();
                host->enterModule(previous);
                host->noteLinksNotFollowed(links);
                if (--host->callDepth_ == 0)
                    host->refusedRenames_.callEnded();
            }
        } restore{this, previous, {}};
        return call();
    }
    // Prints the scope's note, if it has one.
    void noteLinksNotFollowed(const FollowedLinks::Scope& links);

private:
    void enterModule(ModuleRecord* module);
    // Whether the crash hook's handler lies in the module's library.
    bool crashHookIn(const ModuleRecord& module) const;
    // Destroys the commands of one module (all with null) through their destructors.
    void destroyCommands(const ModuleRecord* module);

    HostOptions options_;
    FrontEnd& frontEnd_;
    ImageDecoder decoder_;
    R13HostTable table_;
    Console console_;
    Allocator allocator_;
    ModuleLoader loader_;
    CommandRegistry commands_;
    RefusedRenames refusedRenames_;
    BusyClock busy_;
    MessageBoxes boxes_;
    DialogRegistry dialogs_;

    static inline Host* current_ = nullptr;

    bool restartRequested_ = false;
    bool started_ = false;
    bool shutDown_ = false;
    ModuleRecord* callingModule_ = nullptr;
    int callDepth_ = 0; // calls into modules under way, nested ones included
};

} // namespace r13
