#pragma once
// One dialog of a module: the callbacks it registered, whether its window is open,
// where it was asked to open, and the gadgets of its current layout with their state.
// Both front-ends show a dialog from this model; scripts drive it.

#include "core/dialogs/ListViewModel.h"
#include "core/dialogs/MenuModel.h"
#include "core/resources/DialogDescription.h"
#include "core/resources/SymbolTable.h"

#include <r13_abi.h>

#include <QRect>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace r13 {

struct ModuleRecord;

// A drawing call a user area made during its last draw, kept for headless checks.
struct BitmapDraw {
    QRect destination;
    QRect source;
    R13DrawMode mode = R13_DRAW_PLAIN;
    int bitmapWidth = 0;
    int bitmapHeight = 0;
};

struct UserAreaModel {
    void* object = nullptr; // the module's user area; null while unbound
    R13UserAreaCallbacks callbacks{};
    int32_t flags = 0;
    int width = 0;
    int height = 0;
    bool drawing = false; // inside the draw callback, where drawing is allowed
    std::vector<BitmapDraw> lastDraw;
};

class DialogModel {
public:
    DialogModel(ModuleRecord* owner, void* dialogObject, const R13DialogCallbacks& table)
        : module(owner), object(dialogObject), callbacks(table)
    {
    }

    ModuleRecord* const module;
    void* const object;
    const R13DialogCallbacks callbacks;

    bool isOpen = false;
    // Inside dialog_open's own callbacks (create_layout, init_values, the user areas' init):
    // not open yet and without a window. A close meanwhile cancels the opening.
    bool opening = false;
    bool openingCancelled = false;
    uint64_t openSerial = 0; // larger for the dialog opened most recently
    int32_t type = 0;
    int32_t pluginId = 0;
    int32_t subId = 0;
    QRect requestedGeometry; // x, y of -1 mean "host's choice"
    QString title;
    MenuModel menu;

    // The layout built by the last successful dialog_load_resource.
    std::shared_ptr<const DialogDescription> description;
    std::shared_ptr<const SymbolTable> symbols;
    std::map<int32_t, ListViewModel> listViews;
    std::map<int32_t, UserAreaModel> userAreas;

    ListViewModel* listView(int32_t gadget)
    {
        auto it = listViews.find(gadget);
        return it == listViews.end() ? nullptr : &it->second;
    }
    const DialogDescription::Gadget* gadget(int32_t id) const
    {
        return description ? description->gadget(id) : nullptr;
    }
};

} // namespace r13
