// The table's entries for containers, dialogs, menus, list views, user areas and message
// boxes: a dialog is its callbacks and its gadgets' contents; nothing is drawn.

#include "TestHostState.h"

#include "WindowsPaths.h"

#include <algorithm>
#include <cstring>

namespace r13::test {

namespace {

R13Container* R13_CALL containerNew()
{
    return host->containers.make();
}

void R13_CALL containerFree(R13Container* container)
{
    host->containers.free(container);
}

bool known(const R13Container* container)
{
    return host->containers.knows(container);
}

r13_bool R13_CALL containerCopy(R13Container* to, const R13Container* from)
{
    if (!known(to) || !known(from))
        return 0;
    to->values = from->values;
    return 1;
}

r13_bool R13_CALL containerSetLong(R13Container* container, int32_t id, int32_t value)
{
    if (!known(container))
        return 0;
    R13Container::Value& slot = container->values[id];
    slot = R13Container::Value();
    slot.number = value;
    return 1;
}

r13_bool R13_CALL containerSetString(R13Container* container, int32_t id, const uint16_t* text,
                                     int32_t length)
{
    if (!known(container))
        return 0;
    R13Container::Value& slot = container->values[id];
    slot = R13Container::Value();
    slot.text = true;
    slot.units = units(text, length);
    return 1;
}

int32_t R13_CALL containerGetLong(const R13Container* container, int32_t id, int32_t fallback)
{
    if (!known(container))
        return fallback;
    const auto found = container->values.find(id);
    return found == container->values.end() || found->second.text ? fallback : found->second.number;
}

r13_bool R13_CALL containerGetString(const R13Container* container, int32_t id, R13TextSink out)
{
    if (!known(container))
        return 0;
    const auto found = container->values.find(id);
    if (found == container->values.end() || !found->second.text)
        return 0;
    give(out, found->second.units);
    return 1;
}

bool knownDialog(const R13Dialog* dialog)
{
    return std::find(host->dialogs.begin(), host->dialogs.end(), dialog) != host->dialogs.end();
}

R13Dialog* R13_CALL dialogNew(R13Module* module, void* object, const R13DialogCallbacks* callbacks)
{
    if (!object || !callbacks || callbacks->size < R13_DIALOG_CALLBACKS_FIRST_SIZE)
        return nullptr;
    R13Dialog* dialog = new R13Dialog;
    dialog->module = module;
    dialog->object = object;
    std::memcpy(&dialog->callbacks, callbacks,
                std::min<size_t>(callbacks->size, sizeof dialog->callbacks));
    host->dialogs.push_back(dialog);
    return dialog;
}

// The window goes: its gadgets and menus with it, then the module hears of it.
void closeWindow(R13Dialog* dialog)
{
    dialog->open = false;
    dialog->lists.clear();
    dialog->userAreas.clear();
    dialog->menuIds.clear();
    if (dialog->callbacks.destroy_window)
        guarded(dialog->module, "destroy_window",
                [&] { dialog->callbacks.destroy_window(dialog->object); });
}

void R13_CALL dialogFree(R13Dialog* dialog)
{
    if (!knownDialog(dialog))
        return;
    host->dialogs.erase(std::find(host->dialogs.begin(), host->dialogs.end(), dialog));
    delete dialog; // no callback runs during or after it
}

void drawAreas(R13Dialog* dialog)
{
    for (auto& [gadget, area] : dialog->userAreas) {
        if (!area.callbacks.draw)
            continue;
        host->drawing = area.object;
        guarded(dialog->module, "draw",
                [&] { area.callbacks.draw(area.object, 0, 0, kAreaWidth, kAreaHeight, nullptr); });
        host->drawing = nullptr;
    }
}

r13_bool R13_CALL openWindow(R13Dialog* dialog, int32_t type, int32_t, int32_t, int32_t, int32_t,
                             int32_t, int32_t)
{
    if (!knownDialog(dialog))
        return 0;
    if (type != R13_DIALOG_MODAL && type != R13_DIALOG_MODAL_RESIZEABLE &&
        type != R13_DIALOG_NON_MODAL)
        return 0;
    if (dialog->open)
        return 1;
    r13_bool built = 0;
    if (!guarded(dialog->module, "create_layout", [&] {
            built = dialog->callbacks.create_layout
                        ? dialog->callbacks.create_layout(dialog->object)
                        : 1;
        }))
        return 0;
    r13_bool initialised = 0;
    if (!guarded(dialog->module, "init_values",
                 [&] {
                     initialised = dialog->callbacks.init_values
                                       ? dialog->callbacks.init_values(dialog->object)
                                       : 1;
                 }) ||
        !initialised) {
        dialog->lists.clear();
        dialog->userAreas.clear();
        return 0;
    }
    dialog->open = true;
    for (auto& [gadget, area] : dialog->userAreas) {
        if (area.callbacks.init)
            guarded(dialog->module, "user area init", [&] { area.callbacks.init(area.object); });
    }
    drawAreas(dialog);
    return 1;
}

r13_bool R13_CALL dialogClose(R13Dialog* dialog)
{
    if (!knownDialog(dialog) || !dialog->open)
        return 0;
    closeWindow(dialog);
    return 1;
}

r13_bool R13_CALL dialogLoadResource(R13Dialog* dialog, const R13Resource* resource, int32_t id,
                                     int32_t)
{
    if (!knownDialog(dialog) || !host->resources.knows(resource))
        return 0;
    for (const auto& [name, number] : resource->symbols) {
        if (number == id && exists(joinPath(resource->folder, "res\\dialogs\\" + name + ".ui")))
            return 1;
    }
    print(std::string(kPrefix) + "no dialog description " + std::to_string(id) + " in " +
          joinPath(resource->folder, "res\\dialogs"));
    return 0;
}

r13_bool R13_CALL dialogSetTitle(R13Dialog* dialog, const uint16_t* text, int32_t length)
{
    if (!knownDialog(dialog))
        return 0;
    dialog->title = units(text, length);
    return 1;
}

r13_bool R13_CALL menuFlushAll(R13Dialog* dialog)
{
    if (!knownDialog(dialog))
        return 0;
    dialog->menuIds.clear();
    dialog->menuDepth = 0;
    return 1;
}

r13_bool R13_CALL menuSubBegin(R13Dialog* dialog, const uint16_t*, int32_t)
{
    if (!knownDialog(dialog))
        return 0;
    ++dialog->menuDepth;
    return 1;
}

r13_bool R13_CALL menuAddString(R13Dialog* dialog, int32_t id, const uint16_t*, int32_t)
{
    if (!knownDialog(dialog) || dialog->menuDepth == 0)
        return 0;
    dialog->menuIds.push_back(id);
    return 1;
}

r13_bool R13_CALL menuAddSeparator(R13Dialog* dialog)
{
    return knownDialog(dialog) && dialog->menuDepth > 0 ? 1 : 0;
}

r13_bool R13_CALL menuSubEnd(R13Dialog* dialog)
{
    if (!knownDialog(dialog) || dialog->menuDepth == 0)
        return 0;
    --dialog->menuDepth;
    return 1;
}

r13_bool R13_CALL menuFinished(R13Dialog* dialog)
{
    return knownDialog(dialog) ? 1 : 0;
}

r13_bool R13_CALL listViewAttach(R13Dialog* dialog, int32_t gadget)
{
    if (!knownDialog(dialog))
        return 0;
    dialog->lists[gadget] = ListView();
    return 1;
}

r13_bool R13_CALL listViewSetLayout(R13Dialog* dialog, int32_t gadget, int32_t,
                                    const R13Container* layout)
{
    ListView* view = listView(dialog, gadget);
    if (!view || !known(layout))
        return 0;
    view->textColumn = -1;
    for (const auto& [column, value] : layout->values) {
        if (!value.text && value.number == R13_COLUMN_TEXT) {
            view->textColumn = column;
            break;
        }
    }
    return 1;
}

r13_bool R13_CALL listViewSetProperty(R13Dialog* dialog, int32_t gadget,
                                      R13ListViewProperty property, int32_t)
{
    return listView(dialog, gadget) && property == R13_LISTVIEW_MULTIPLE_SELECTION ? 1 : 0;
}

void setRow(ListView& view, int32_t id, std::u16string text)
{
    for (auto& row : view.rows) {
        if (row.first == id) {
            row.second = std::move(text);
            return;
        }
    }
    view.rows.emplace_back(id, std::move(text));
}

bool removeRow(ListView& view, int32_t id)
{
    const auto found = std::find_if(view.rows.begin(), view.rows.end(),
                                    [id](const auto& row) { return row.first == id; });
    if (found == view.rows.end())
        return false;
    view.rows.erase(found);
    view.selected.erase(id);
    return true;
}

r13_bool R13_CALL listViewSetItem(R13Dialog* dialog, int32_t gadget, int32_t id,
                                  const R13Container* data)
{
    ListView* view = listView(dialog, gadget);
    if (!view || !known(data))
        return 0;
    const auto text = data->values.find(view->textColumn);
    setRow(*view, id, text != data->values.end() && text->second.text ? text->second.units : u"");
    return 1;
}

r13_bool R13_CALL listViewRemoveItem(R13Dialog* dialog, int32_t gadget, int32_t id)
{
    ListView* view = listView(dialog, gadget);
    return view && removeRow(*view, id) ? 1 : 0;
}

int32_t R13_CALL listViewItemCount(R13Dialog* dialog, int32_t gadget)
{
    ListView* view = listView(dialog, gadget);
    return view ? static_cast<int32_t>(view->rows.size()) : 0;
}

r13_bool R13_CALL listViewItemLine(R13Dialog* dialog, int32_t gadget, int32_t line, int32_t* id,
                                   R13Container* data)
{
    ListView* view = listView(dialog, gadget);
    if (!view || line < 0 || static_cast<size_t>(line) >= view->rows.size())
        return 0;
    const auto& row = view->rows[static_cast<size_t>(line)];
    if (id)
        *id = row.first;
    if (data && known(data)) {
        R13Container::Value& slot = data->values[view->textColumn];
        slot = R13Container::Value();
        slot.text = true;
        slot.units = row.second;
    }
    return 1;
}

int32_t R13_CALL listViewSelection(R13Dialog* dialog, int32_t gadget, int32_t* ids,
                                   int32_t capacity)
{
    ListView* view = listView(dialog, gadget);
    if (!view)
        return 0;
    int32_t count = 0;
    for (const auto& row : view->rows) {
        if (!view->selected.count(row.first))
            continue;
        if (ids && count < capacity)
            ids[count] = row.first;
        ++count;
    }
    return count;
}

r13_bool R13_CALL listViewDataChanged(R13Dialog* dialog, int32_t gadget)
{
    return listView(dialog, gadget) ? 1 : 0;
}

int32_t R13_CALL listViewApply(R13Dialog* dialog, int32_t gadget, const R13RowChange* changes,
                               int32_t count, R13IdSink out)
{
    ListView* view = listView(dialog, gadget);
    if (!view || (count > 0 && !changes))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        const R13RowChange& change = changes[i];
        if (change.kind == R13_ROW_SET)
            setRow(*view, change.id, units(change.units, change.length));
        else if (change.kind == R13_ROW_REMOVE)
            removeRow(*view, change.id);
    }
    if (out.assign) {
        std::vector<int32_t> ids;
        for (const auto& row : view->rows)
            ids.push_back(row.first);
        out.assign(out.context, ids.data(), static_cast<int32_t>(ids.size()));
    }
    return count;
}

std::pair<R13Dialog*, UserArea*> userArea(void* object)
{
    for (R13Dialog* dialog : host->dialogs) {
        for (auto& [gadget, area] : dialog->userAreas) {
            if (area.object == object)
                return {dialog, &area};
        }
    }
    return {nullptr, nullptr};
}

r13_bool R13_CALL userAreaAttach(R13Dialog* dialog, int32_t gadget, void* object,
                                 const R13UserAreaCallbacks* callbacks, int32_t)
{
    if (!knownDialog(dialog) || !object || !callbacks ||
        callbacks->size < R13_USER_AREA_CALLBACKS_FIRST_SIZE)
        return 0;
    UserArea area;
    area.object = object;
    std::memcpy(&area.callbacks, callbacks,
                std::min<size_t>(callbacks->size, sizeof area.callbacks));
    dialog->userAreas[gadget] = area;
    return 1;
}

void R13_CALL userAreaDetach(void* object)
{
    for (R13Dialog* dialog : host->dialogs) {
        for (auto it = dialog->userAreas.begin(); it != dialog->userAreas.end();) {
            it = it->second.object == object ? dialog->userAreas.erase(it) : std::next(it);
        }
    }
}

int32_t R13_CALL userAreaWidth(void* object)
{
    return userArea(object).second ? kAreaWidth : 0;
}

int32_t R13_CALL userAreaHeight(void* object)
{
    return userArea(object).second ? kAreaHeight : 0;
}

r13_bool R13_CALL userAreaDrawBitmap(void* object, const R13Bitmap* bitmap, int32_t, int32_t,
                                     int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return object && object == host->drawing && host->bitmaps.knows(bitmap) ? 1 : 0;
}

void R13_CALL userAreaRedraw(void*)
{
}

int32_t R13_CALL outString(const uint16_t* text, int32_t length, int32_t buttons, int32_t)
{
    host->boxes.push_back(toUtf8(units(text, length)));
    if (buttons != R13_BUTTONS_YES_NO)
        return R13_ANSWER_OK;
    if (host->answers.empty()) {
        ++host->unanswered;
        return R13_ANSWER_NO;
    }
    const bool yes = host->answers.front();
    host->answers.pop_front();
    return yes ? R13_ANSWER_YES : R13_ANSWER_NO;
}

} // namespace

R13Dialog* openDialog()
{
    for (auto it = host->dialogs.rbegin(); it != host->dialogs.rend(); ++it) {
        if ((*it)->open)
            return *it;
    }
    return nullptr;
}

ListView* listView(R13Dialog* dialog, int32_t gadget)
{
    if (!knownDialog(dialog))
        return nullptr;
    const auto found = dialog->lists.find(gadget);
    return found == dialog->lists.end() ? nullptr : &found->second;
}

void fillDialogEntries(R13HostTable& t)
{
    t.version = R13_API_VERSION;
    t.container_new = containerNew;
    t.container_free = containerFree;
    t.container_copy = containerCopy;
    t.container_set_long = containerSetLong;
    t.container_set_string = containerSetString;
    t.container_get_long = containerGetLong;
    t.container_get_string = containerGetString;
    t.dialog_new = dialogNew;
    t.dialog_free = dialogFree;
    t.dialog_open = openWindow;
    t.dialog_close = dialogClose;
    t.dialog_load_resource = dialogLoadResource;
    t.dialog_set_title = dialogSetTitle;
    t.menu_flush_all = menuFlushAll;
    t.menu_sub_begin = menuSubBegin;
    t.menu_add_string = menuAddString;
    t.menu_add_separator = menuAddSeparator;
    t.menu_sub_end = menuSubEnd;
    t.menu_finished = menuFinished;
    t.list_view_attach = listViewAttach;
    t.list_view_set_layout = listViewSetLayout;
    t.list_view_set_property = listViewSetProperty;
    t.list_view_set_item = listViewSetItem;
    t.list_view_remove_item = listViewRemoveItem;
    t.list_view_item_count = listViewItemCount;
    t.list_view_item_line = listViewItemLine;
    t.list_view_selection = listViewSelection;
    t.list_view_data_changed = listViewDataChanged;
    t.user_area_attach = userAreaAttach;
    t.user_area_detach = userAreaDetach;
    t.user_area_width = userAreaWidth;
    t.user_area_height = userAreaHeight;
    t.user_area_draw_bitmap = userAreaDrawBitmap;
    t.user_area_redraw = userAreaRedraw;
    t.out_string = outString;
    t.list_view_apply = listViewApply;
}

} // namespace r13::test
