#pragma once
// Every dialog the modules made, with the life of its window: opening through the
// module's callbacks, closing, commands from its gadgets and menus, the layouts a
// dialog description gives it and the user areas bound into its gadgets. Front-ends
// show these dialogs; scripts and the table's entries drive them through here.

#include "core/DialogModel.h"

#include <r13_abi.h>

#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

namespace r13 {

class FrontEnd;
class ModuleCalls;
struct ModuleRecord;

class DialogRegistry {
public:
    // Calls into modules go through `calls`, which names the module for a crash report.
    DialogRegistry(ModuleCalls& calls, FrontEnd& frontEnd) : calls_(calls), frontEnd_(frontEnd) {}

    DialogModel* create(ModuleRecord* module, void* object, const R13DialogCallbacks& callbacks);
    // Closes its window without a callback into the module, then forgets the dialog.
    void free(DialogModel* dialog);
    // Whether a handle a module passed is a dialog this registry holds.
    bool contains(const void* handle) const;
    // Whether the module made a dialog that it has not freed.
    bool holdsDialogOf(const ModuleRecord* module) const;
    auto begin() const { return dialogs_.begin(); }
    auto end() const { return dialogs_.end(); }
    bool empty() const { return dialogs_.empty(); }
    // The open dialog opened most recently, or null.
    DialogModel* top() const;

    bool open(DialogModel& dialog, int32_t type, int32_t pluginId, QRect geometry, int32_t subId);
    bool close(DialogModel& dialog);
    // The window's own close control: asks the dialog first; false when it refused.
    bool requestClose(DialogModel& dialog);
    // A button pressed or a menu entry chosen.
    bool sendCommand(DialogModel& dialog, int32_t id);
    // At the host's end: closes every open window; the modules end after it, and only
    // then does clear() forget the dialogs they never freed (their objects are theirs).
    void closeAll();
    void clear() { dialogs_.clear(); }

    // Replaces the dialog's gadgets with those of a dialog description.
    void applyLayout(DialogModel& dialog, std::shared_ptr<const DialogDescription> description,
                     std::shared_ptr<const SymbolTable> symbols);

    // Draws a user area through its draw callback: the region asked for (inclusive
    // corners x1, y1, x2, y2), or the whole area at its current size for a null region.
    void drawUserArea(DialogModel& dialog, int32_t gadget, QRect region = QRect());
    void resizeUserArea(DialogModel& dialog, int32_t gadget, int width, int height);

    // User areas, by the module's object.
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

private:
    void resetLayout(DialogModel& dialog);

    ModuleCalls& calls_;
    FrontEnd& frontEnd_;
    std::vector<std::unique_ptr<DialogModel>> dialogs_;
    uint64_t openSerial_ = 0;
};

} // namespace r13
