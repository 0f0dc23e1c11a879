#pragma once
// The running host: its options, the function table it hands every module, the modules,
// their commands and dialogs, the console and the message boxes. One Host runs per
// process at a time; the table's plain C entries reach it through Host::current().

#include "core/Allocator.h"
#include "core/BusyClock.h"
#include "core/CommandRegistry.h"
#include "core/Console.h"
#include "core/DialogModel.h"
#include "core/FrontEnd.h"
#include "core/HostOptions.h"
#include "core/ImageDecoder.h"
#include "core/MessageBoxes.h"
#include "core/ModuleLoader.h"

#include <r13_abi.h>

#include <functional>
#include <memory>
#include <vector>

namespace r13 {

class Host {
public:
    Host(HostOptions options, FrontEnd& frontEnd, ImageDecoder decoder = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* current();

    // The table every module gets. A test may replace entries before start().
    R13HostTable& table() { return table_; }

    const HostOptions& options() const { return options_; }
    Console& console() { return console_; }
    Allocator& allocator() { return allocator_; }
    FrontEnd& frontEnd() { return frontEnd_; }
    const ImageDecoder& imageDecoder() const { return decoder_; }
    ModuleLoader& modules() { return loader_; }
    CommandRegistry& commands() { return commands_; }
    BusyClock& busy() { return busy_; }
    MessageBoxes& boxes() { return boxes_; }
    // The test seam: reports what the host shows outside its dialogs; null for none.
    void setObserver(HostObserver* observer) { boxes_.setObserver(observer); }

    // Loads every module under both plug-in roots and prints the load report.
    void start();
    // Closes every dialog, ends every module (request 3, newest first) and destroys the
    // registered command objects. Runs once; the destructor calls it too.
    void shutdown();
    // Ends a module whose start failed: request 3 and its commands destroyed.
    void endFailedModule(ModuleRecord& module);

    // Runs the command's execute callback; false with a reason when there is no such command.
    bool invokeCommand(int32_t id, QString* error);

    // -- dialogs --
    DialogModel* newDialog(ModuleRecord* module, void* object, const R13DialogCallbacks& callbacks);
    void freeDialog(DialogModel* dialog);
    bool isDialog(const void* handle) const;
    const std::vector<std::unique_ptr<DialogModel>>& dialogs() const { return dialogs_; }
    // The open dialog opened most recently, or null.
    DialogModel* topDialog() const;
    bool openDialog(DialogModel& dialog, int32_t type, int32_t pluginId, QRect geometry,
                    int32_t subId);
    bool closeDialog(DialogModel& dialog);
    // The window's own close control: asks the dialog first; false when it refused.
    bool requestClose(DialogModel& dialog);
    // A button pressed or a menu entry chosen.
    bool sendCommand(DialogModel& dialog, int32_t id);
    // Draws a user area through its draw callback: the region asked for (inclusive
    // corners x1, y1, x2, y2), or the whole area at its current size for a null region.
    void drawUserArea(DialogModel& dialog, int32_t gadget, QRect region = QRect());
    void resizeUserArea(DialogModel& dialog, int32_t gadget, int width, int height);

    // Replaces the dialog's gadgets with those of a dialog description.
    void applyLayout(DialogModel& dialog, std::shared_ptr<const DialogDescription> description,
                     std::shared_ptr<const SymbolTable> symbols);

    // -- user areas, by the module's object --
    struct BoundUserArea {
        DialogModel* dialog = nullptr;
        int32_t gadget = 0;
        UserAreaModel* area = nullptr; // null when the object is bound nowhere
    };
    bool bindUserArea(DialogModel& dialog, int32_t gadget, void* object,
                      const R13UserAreaCallbacks& callbacks, int32_t flags);
    void unbindUserArea(void* object);
    BoundUserArea findUserArea(void* object) const;
    UserAreaModel* userArea(void* object) const { return findUserArea(object).area; }

    // -- restart --
    void requestRestart()
    {
        restartRequested_ = true;
        frontEnd_.restartRequested();
    }
    bool restartRequested() const { return restartRequested_; }

    // Calls into a module, naming it for the crash report while the call runs.
    template <class Call>
    auto callInto(ModuleRecord* module, Call&& call) -> decltype(call())
    {
        ModuleRecord* previous = callingModule_;
        enterModule(module);
        busy_.beginCall();
        struct Restore {
            Host* host;
            ModuleRecord* previous;
            ~Restore()
            {
                host->busy_.endCall();
                host->enterModule(previous);
            }
        } restore{this, previous};
        return call();
    }

    ModuleRecord* callingModule() const { return callingModule_; }

private:
    void enterModule(ModuleRecord* module);
    void resetLayout(DialogModel& dialog);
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
    BusyClock busy_;
    MessageBoxes boxes_;
    std::vector<std::unique_ptr<DialogModel>> dialogs_;
    uint64_t openSerial_ = 0;

    bool restartRequested_ = false;
    bool started_ = false;
    bool shutDown_ = false;
    ModuleRecord* callingModule_ = nullptr;
};

} // namespace r13
