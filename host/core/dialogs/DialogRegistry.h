#pragma once
// Every dialog the modules made, with the life of its window: opening through the
// module's callbacks, closing, commands from its gadgets and menus, the layouts a
// dialog description gives it and the user areas bound into its gadgets. Front-ends
// show these dialogs; scripts and the table's entries drive them through here.

#include "core/dialogs/DialogModel.h"
#include "core/modules/DialogHolder.h"

#include <r13_abi.h>

#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

namespace r13 {

class Console;
class DialogDisplay;
class ModuleCalls;
class ResourceSet;
struct ModuleRecord;
struct Picture;

class DialogRegistry final : public DialogHolder {
public:
    // Calls into modules go through `calls`, which names the module for a crash report. A
    // layout that cannot be loaded is told on `console`.
    DialogRegistry(ModuleCalls& calls, DialogDisplay& display, Console& console)
        : calls_(calls), display_(display), console_(console)
    {
    }

    DialogModel* create(ModuleRecord* module, void* object, const R13DialogCallbacks& callbacks);
    // Closes its window without a callback into the module, then forgets the dialog.
    void free(DialogModel* dialog);
    // Whether a handle a module passed is a dialog this registry holds.
    bool contains(const void* handle) const;
    // Whether the module made a dialog that it has not freed.
    bool holdsDialogOf(const ModuleRecord* module) const override;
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

    // Lays the dialog out as the resources' description `id` says, with their symbols, and
    // shows the change if the dialog is open; false, told on the console, when the
    // description cannot be had.
    bool loadLayout(DialogModel& dialog, const ResourceSet& resources, int32_t id);
    // A change the front-end shows, if the dialog is open.
    void changed(DialogModel& dialog);
    // What a module changes of a dialog's title, menu bar and list views; each is shown as
    // changed() shows it. endSubMenu is false when no sub-menu was begun.
    void setTitle(DialogModel& dialog, const QString& title);
    void clearMenu(DialogModel& dialog);
    bool endSubMenu(DialogModel& dialog);
    void finishMenu(DialogModel& dialog);
    void listViewDataChanged(DialogModel& dialog, ListViewModel& view);

    // Draws a user area through its draw callback: the region asked for (inclusive
    // corners x1, y1, x2, y2), or the whole area at its current size for a null region.
    void drawUserArea(DialogModel& dialog, int32_t gadget, QRect region = QRect());
    void resizeUserArea(DialogModel& dialog, int32_t gadget, int width, int height);
    // Inside the object's draw callback only: draws part of a picture into its area and
    // keeps the draw for the area's record of the last one. False outside a draw.
    bool drawBitmap(void* object, const Picture& picture, const QRect& destination,
                    const QRect& source, R13DrawMode mode);
    // Asks the front-end to draw the object's area again, if its dialog is open.
    void redrawUserArea(void* object);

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
    // Replaces the dialog's gadgets with those of a dialog description.
    void applyLayout(DialogModel& dialog, std::shared_ptr<const DialogDescription> description,
                     std::shared_ptr<const SymbolTable> symbols);

    ModuleCalls& calls_;
    DialogDisplay& display_;
    Console& console_;
    std::vector<std::unique_ptr<DialogModel>> dialogs_;
    uint64_t openSerial_ = 0;
};

} // namespace r13
