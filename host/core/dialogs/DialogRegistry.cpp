#include "core/dialogs/DialogRegistry.h"

#include "core/console/Console.h"
#include "core/dialogs/DialogDisplay.h"
#include "core/modules/ModuleCalls.h"
#include "core/resources/ResourceSet.h"

#include <algorithm>

namespace r13 {

DialogModel* DialogRegistry::create(ModuleRecord* module, void* object,
                                    const R13DialogCallbacks& callbacks)
{
    dialogs_.push_back(std::make_unique<DialogModel>(module, object, callbacks));
    return dialogs_.back().get();
}

void DialogRegistry::free(DialogModel* dialog)
{
    auto it = std::find_if(dialogs_.begin(), dialogs_.end(),
                           [dialog](const auto& d) { return d.get() == dialog; });
    if (it == dialogs_.end())
        return;
    if (dialog->isOpen) {
        // Freed while open: the window goes without any callback into the module.
        dialog->isOpen = false;
        display_.dialogClosed(*dialog);
    }
    resetLayout(*dialog);
    dialogs_.erase(it);
}

bool DialogRegistry::contains(const void* handle) const
{
    return std::any_of(dialogs_.begin(), dialogs_.end(),
                       [handle](const auto& d) { return d.get() == handle; });
}

bool DialogRegistry::holdsDialogOf(const ModuleRecord* module) const
{
    return std::any_of(dialogs_.begin(), dialogs_.end(),
                       [module](const auto& d) { return d->module == module; });
}

DialogModel* DialogRegistry::top() const
{
    DialogModel* top = nullptr;
    for (const auto& dialog : dialogs_) {
        if (dialog->isOpen && (!top || dialog->openSerial > top->openSerial))
            top = dialog.get();
    }
    return top;
}

void DialogRegistry::closeAll()
{
    // Closing may let a module free dialogs, so close from a snapshot.
    std::vector<DialogModel*> open;
    for (const auto& dialog : dialogs_) {
        if (dialog->isOpen)
            open.push_back(dialog.get());
    }
    for (DialogModel* dialog : open) {
        if (contains(dialog))
            close(*dialog);
    }
    // A module that opened a dialog again from its destroy_window is not asked again: at
    // the host's end no window stays.
    for (const auto& dialog : dialogs_) {
        if (dialog->isOpen) {
            dialog->isOpen = false;
            display_.dialogClosed(*dialog);
            resetLayout(*dialog);
        }
    }
}

void DialogRegistry::resetLayout(DialogModel& dialog)
{
    // The areas' objects belong to the module; dropping the gadgets unbinds them.
    dialog.userAreas.clear();
    dialog.listViews.clear();
    dialog.description.reset();
}

void DialogRegistry::applyLayout(DialogModel& dialog,
                                 std::shared_ptr<const DialogDescription> description,
                                 std::shared_ptr<const SymbolTable> symbols)
{
    resetLayout(dialog);
    for (const DialogDescription::Gadget& gadget : description->gadgets()) {
        if (gadget.kind == DialogDescription::Kind::ListView) {
            dialog.listViews[gadget.id];
        } else if (gadget.kind == DialogDescription::Kind::UserArea) {
            UserAreaModel& area = dialog.userAreas[gadget.id];
            area.width = gadget.geometry.width();
            area.height = gadget.geometry.height();
        }
    }
    if (dialog.title.isEmpty())
        dialog.title = description->windowTitle();
    dialog.description = std::move(description);
    dialog.symbols = std::move(symbols);
}

bool DialogRegistry::loadLayout(DialogModel& dialog, const ResourceSet& resources, int32_t id)
{
    QString error;
    std::shared_ptr<const DialogDescription> description = resources.dialog(id, &error);
    if (!description) {
        console_.print(QStringLiteral("r13host: %1").arg(error));
        return false;
    }
    applyLayout(dialog, std::move(description), std::make_shared<SymbolTable>(resources.symbols()));
    changed(dialog);
    return true;
}

void DialogRegistry::changed(DialogModel& dialog)
{
    if (dialog.isOpen)
        display_.dialogChanged(dialog);
}

void DialogRegistry::setTitle(DialogModel& dialog, const QString& title)
{
    dialog.title = title;
    changed(dialog);
}

void DialogRegistry::clearMenu(DialogModel& dialog)
{
    dialog.menu.flushAll();
    changed(dialog);
}

bool DialogRegistry::endSubMenu(DialogModel& dialog)
{
    if (!dialog.menu.subEnd())
        return false;
    changed(dialog);
    return true;
}

void DialogRegistry::finishMenu(DialogModel& dialog)
{
    dialog.menu.finish();
    changed(dialog);
}

void DialogRegistry::listViewDataChanged(DialogModel& dialog, ListViewModel& view)
{
    view.markChanged();
    changed(dialog);
}

bool DialogRegistry::open(DialogModel& dialog, int32_t type, int32_t pluginId, QRect geometry,
                          int32_t subId)
{
    if (type != R13_DIALOG_MODAL && type != R13_DIALOG_MODAL_RESIZEABLE &&
        type != R13_DIALOG_NON_MODAL)
        return false;
    // Opened again from one of its own opening's callbacks: the outer opening goes on, and
    // a second one in it would build a second window for one dialog.
    if (dialog.opening)
        return false;
    if (dialog.isOpen) {
        display_.dialogRaised(dialog);
        return true;
    }
    // Every opening builds a new window: a fresh layout, a fresh menu bar.
    resetLayout(dialog);
    dialog.menu.flushAll();
    dialog.type = type;
    dialog.pluginId = pluginId;
    dialog.subId = subId;
    dialog.requestedGeometry = geometry;
    dialog.opening = true;
    dialog.openingCancelled = false;

    // Each callback may free the dialog, close it (which cancels the opening), or open and
    // close others; after each one the opening goes on only if this dialog is still held
    // and was not closed.
    DialogModel* handle = &dialog;
    auto goesOn = [this, handle] { return contains(handle) && !handle->openingCancelled; };
    auto giveUp = [this, handle] {
        if (contains(handle)) {
            handle->opening = false;
            handle->openingCancelled = false;
            resetLayout(*handle);
        }
        return false;
    };
    const bool laidOut = dialog.callbacks.create_layout && calls_.run(dialog.module, [&] {
        return dialog.callbacks.create_layout(dialog.object);
    });
    if (!goesOn() || !laidOut)
        return giveUp();
    const bool initialised = !dialog.callbacks.init_values || calls_.run(dialog.module, [&] {
        return dialog.callbacks.init_values(dialog.object);
    });
    if (!goesOn() || !initialised)
        return giveUp();
    // The areas to initialise, taken before the first call: an init may lay the dialog out
    // again, unbind areas or free the dialog, each of which changes the map of areas. An
    // area that is no longer bound where it was is skipped.
    struct Bound {
        int32_t gadget;
        void* object;
        R13UserAreaCallbacks callbacks;
    };
    std::vector<Bound> areas;
    for (const auto& [gadget, area] : dialog.userAreas) {
        if (area.object && area.callbacks.init)
            areas.push_back(Bound{gadget, area.object, area.callbacks});
    }
    for (const Bound& bound : areas) {
        const auto it = dialog.userAreas.find(bound.gadget);
        if (it == dialog.userAreas.end() || it->second.object != bound.object)
            continue;
        calls_.run(dialog.module, [&] { return bound.callbacks.init(bound.object); });
        if (!goesOn())
            return giveUp();
    }
    dialog.opening = false;
    dialog.isOpen = true;
    dialog.openSerial = ++openSerial_;
    // The front-end builds the window; its first draws may call the module, which may close
    // or free the dialog there: the front-end checks, and the opening has succeeded.
    display_.dialogOpened(dialog);
    return true;
}

bool DialogRegistry::close(DialogModel& dialog)
{
    if (dialog.opening) {
        // Closed from its own opening's callbacks: the opening gives up and answers FALSE;
        // there is no window to close, and no destroy_window for it.
        dialog.openingCancelled = true;
        return true;
    }
    if (!dialog.isOpen)
        return false;
    dialog.isOpen = false;
    display_.dialogClosed(dialog);
    DialogModel* handle = &dialog;
    if (dialog.callbacks.destroy_window)
        calls_.run(dialog.module, [&] { dialog.callbacks.destroy_window(dialog.object); });
    // The module may have freed the dialog there, or opened it again: a new opening keeps
    // the layout it built.
    if (contains(handle) && !dialog.isOpen && !dialog.opening)
        resetLayout(dialog);
    return true;
}

bool DialogRegistry::requestClose(DialogModel& dialog)
{
    if (!dialog.isOpen)
        return false;
    DialogModel* handle = &dialog;
    const uint64_t serial = dialog.openSerial;
    const bool refused = dialog.callbacks.ask_close && calls_.run(dialog.module, [&] {
        return dialog.callbacks.ask_close(dialog.object);
    });
    // Asked about this window only: one the module closed, freed or opened anew from
    // ask_close is not closed here.
    if (refused || !contains(handle) || !dialog.isOpen || dialog.openSerial != serial)
        return false;
    return close(dialog);
}

bool DialogRegistry::sendCommand(DialogModel& dialog, int32_t id)
{
    if (!dialog.callbacks.command)
        return false;
    return calls_.run(dialog.module,
                      [&] { return dialog.callbacks.command(dialog.object, id, nullptr); });
}

void DialogRegistry::drawUserArea(DialogModel& dialog, int32_t gadget, QRect region)
{
    auto it = dialog.userAreas.find(gadget);
    // A module asking for a redraw while it draws gets no second, nested draw.
    if (it == dialog.userAreas.end() || !it->second.object || !it->second.callbacks.draw ||
        it->second.drawing)
        return;
    UserAreaModel& area = it->second;
    area.lastDraw.clear();
    area.drawing = true;
    void* object = area.object;
    const R13UserAreaCallbacks callbacks = area.callbacks;
    if (region.isNull())
        region = QRect(0, 0, area.width, area.height);
    calls_.run(dialog.module, [&] {
        callbacks.draw(object, region.left(), region.top(), region.right(), region.bottom(),
                       nullptr);
    });
    // The module may have freed its dialog while drawing.
    if (UserAreaModel* still = userArea(object))
        still->drawing = false;
}

void DialogRegistry::resizeUserArea(DialogModel& dialog, int32_t gadget, int width, int height)
{
    auto it = dialog.userAreas.find(gadget);
    if (it == dialog.userAreas.end())
        return;
    UserAreaModel& area = it->second;
    if (area.width == width && area.height == height)
        return;
    area.width = width;
    area.height = height;
    if (area.object && area.callbacks.sized) {
        void* object = area.object;
        const R13UserAreaCallbacks callbacks = area.callbacks;
        calls_.run(dialog.module, [&] { callbacks.sized(object, width, height); });
    }
}

bool DialogRegistry::drawBitmap(void* object, const Picture& picture, const QRect& destination,
                                const QRect& source, R13DrawMode mode)
{
    UserAreaModel* area = userArea(object);
    if (!area || !area->drawing)
        return false;
    area->lastDraw.push_back(BitmapDraw{destination, source, mode, picture.width, picture.height});
    display_.drawBitmap(*area, picture, destination, source, mode);
    return true;
}

void DialogRegistry::redrawUserArea(void* object)
{
    const BoundUserArea bound = findUserArea(object);
    if (bound.area && bound.dialog->isOpen)
        display_.redrawUserArea(*bound.dialog, bound.gadget);
}

bool DialogRegistry::bindUserArea(DialogModel& dialog, int32_t gadget, void* object,
                                  const R13UserAreaCallbacks& callbacks, int32_t flags)
{
    auto it = dialog.userAreas.find(gadget);
    if (it == dialog.userAreas.end() || !object)
        return false;
    unbindUserArea(object); // an area lives in one gadget at a time
    UserAreaModel& area = it->second;
    area.object = object;
    area.callbacks = callbacks;
    area.flags = flags;
    return true;
}

void DialogRegistry::unbindUserArea(void* object)
{
    if (UserAreaModel* area = userArea(object)) {
        area->object = nullptr;
        area->callbacks = R13UserAreaCallbacks{};
    }
}

DialogRegistry::BoundUserArea DialogRegistry::findUserArea(void* object) const
{
    // The gadgets are the one record of which object is bound where; dialogs and their
    // user areas are few, so a walk is cheap.
    if (!object)
        return {};
    for (const auto& dialog : dialogs_) {
        for (auto& [gadget, area] : dialog->userAreas) {
            if (area.object == object)
                return {dialog.get(), gadget, &area};
        }
    }
    return {};
}

} // namespace r13
