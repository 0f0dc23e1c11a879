#pragma once
// The running host: its options, the function table it hands every module, the modules
// with their commands and their lifetime, and the guard through which every call into a
// module passes (ModuleCalls). One Host runs per process at a time; the table's plain C
// entries reach it through Host::current(). What it shows the user lives in classes of their
// own that it owns: the dialogs (DialogRegistry), the message boxes with a script's answers
// (MessageBoxes) and the busy cursor's clock (BusyClock).

#include "core/common/ImageDecoder.h"
#include "core/console/BusyClock.h"
#include "core/console/Console.h"
#include "core/dialogs/DialogRegistry.h"
#include "core/dialogs/MessageBoxes.h"
#include "core/files/RefusedRenames.h"
#include "core/host/FrontEnd.h"
#include "core/modules/Allocator.h"
#include "core/modules/CommandRegistry.h"
#include "core/modules/ModuleCalls.h"
#include "core/modules/ModuleLoader.h"
#include "core/startup/HostOptions.h"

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
    // Every call into a module goes through here.
    ModuleCalls& calls() { return calls_; }
    MessageBoxes& boxes() { return boxes_; }
    DialogRegistry& dialogs() { return dialogs_; }
    // The test seam: reports what the host shows outside its dialogs; null for none.
    void setObserver(HostObserver* observer) { boxes_.setObserver(observer); }

    // Loads every module under both plug-in roots and prints the load report.
    void start();
    // Closes every dialog, ends every module (R13_REQUEST_END, newest first) and destroys the
    // registered command objects. Runs once; the destructor calls it too.
    void shutdown();
    // Runs the command's execute callback; false with a reason when there is no such command.
    bool invokeCommand(int32_t id, QString* error);

    void requestRestart()
    {
        restartRequested_ = true;
        frontEnd_.restartRequested();
    }
    bool restartRequested() const { return restartRequested_; }

private:
    HostOptions options_;
    FrontEnd& frontEnd_;
    ImageDecoder decoder_;
    R13HostTable table_;
    Console console_;
    Allocator allocator_;
    RefusedRenames refusedRenames_;
    BusyClock busy_;
    ModuleCalls calls_;
    CommandRegistry commands_;
    MessageBoxes boxes_;
    DialogRegistry dialogs_;
    // Last: it ends a module that failed to start with what the others hold of it.
    ModuleLoader loader_;

    static inline Host* current_ = nullptr;

    bool restartRequested_ = false;
    bool started_ = false;
    bool shutDown_ = false;
};

} // namespace r13
