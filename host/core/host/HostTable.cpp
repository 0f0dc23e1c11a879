#include "core/host/HostTable.h"

#include "core/files/DirectoryLister.h"
#include "core/files/FileOps.h"
#include "core/host/ContainerData.h"
#include "core/host/Host.h"
#include "core/resources/PictureTwin.h"
#include "core/resources/ResourceSet.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

// The host objects behind the opaque handles of the table.
struct R13Lister {
    r13::DirectoryLister lister;
    // The folder last asked for: a scan's lister is initialised for one folder after
    // another, and the path's storage, grown once, serves them all.
    r13::NativePath folder;
};
struct R13Resource {
    std::unique_ptr<r13::ResourceSet> set;
};
struct R13Container {
    r13::ContainerData data;
};
struct R13Bitmap {
    r13::Picture picture;
};

namespace r13 {

namespace {

Host& host()
{
    return *Host::current();
}

QString text(const uint16_t* units, int32_t length)
{
    if (!units || length <= 0)
        return QString();
    return QString(reinterpret_cast<const QChar*>(units), length);
}

// The bytes and units a module passes, looked at in place for the calls that only read them.
std::string_view view(const char* bytes, int32_t length)
{
    return bytes && length > 0 ? std::string_view(bytes, static_cast<size_t>(length))
                               : std::string_view();
}

QStringView textView(const uint16_t* units, int32_t length)
{
    return units && length > 0 ? QStringView(reinterpret_cast<const char16_t*>(units), length)
                               : QStringView();
}

NativePath path(const char* bytes, int32_t length)
{
    if (!bytes || length <= 0)
        return NativePath();
    return NativePath(bytes, static_cast<size_t>(length));
}

void give(R13TextSink out, const QString& value)
{
    if (out.assign)
        out.assign(out.context, reinterpret_cast<const uint16_t*>(value.utf16()),
                   static_cast<int32_t>(value.size()));
}

void give(R13TextSink out, QStringView value)
{
    if (out.assign)
        out.assign(out.context, reinterpret_cast<const uint16_t*>(value.data()),
                   static_cast<int32_t>(value.size()));
}

void give(R13PathSink out, const NativePath& value)
{
    if (out.assign)
        out.assign(out.context, value.data(), static_cast<int32_t>(value.size()));
}

DialogModel* dialogOf(R13Dialog* handle)
{
    Host* h = Host::current();
    return h && handle && h->dialogs().contains(handle) ? reinterpret_cast<DialogModel*>(handle)
                                                        : nullptr;
}

ListViewModel* listViewOf(R13Dialog* handle, int32_t gadget)
{
    DialogModel* dialog = dialogOf(handle);
    ListViewModel* view = dialog ? dialog->listView(gadget) : nullptr;
    return view && view->attached ? view : nullptr;
}

// A struct that a module hands over (callbacks, a registration), as this host reads it:
// the fields its size covers, those beyond it absent (zero, so null), or nothing at all for
// a null pointer or a size below the struct's first version. A module built against a
// newer header may pass a larger size; the fields this host does not know are not read.
template <class Struct>
std::optional<Struct> readSized(const Struct* given, size_t firstSize)
{
    if (!given || given->size < firstSize)
        return std::nullopt;
    Struct copy{};
    std::memcpy(&copy, given, std::min<size_t>(given->size, sizeof(Struct)));
    return copy;
}

// A registration as the registry keeps it, with the host's own copy of its texts and icon.
RegisteredCommand commandOf(const R13CommandRegistration& registration,
                            const R13CommandCallbacks& callbacks, ModuleRecord* module)
{
    RegisteredCommand command;
    command.id = registration.id;
    command.module = module;
    command.name = text(registration.name, registration.name_length);
    command.help = text(registration.help, registration.help_length);
    command.flags = registration.flags;
    if (registration.icon)
        command.icon = CommandIcon::ofPicture(registration.icon->picture);
    else if (NativePath file = path(registration.icon_path, registration.icon_path_length);
             !file.empty())
        command.icon = CommandIcon::ofFile(std::move(file));
    command.object = registration.object;
    command.callbacks = callbacks;
    command.destructor = registration.destructor;
    return command;
}

void changed(R13Dialog* handle)
{
    if (DialogModel* dialog = dialogOf(handle))
        host().dialogs().changed(*dialog);
}

// ------------------------------------------------------------------------------ memory

void* memAlloc(size_t size, const char* file, int32_t line)
{
    return host().allocator().allocate(size, file, line);
}

void memFree(void* block)
{
    host().allocator().release(block);
}

// ------------------------------------------------------------------------------- files

void startupPath(R13PathSink out)
{
    give(out, host().options().startupFolder);
}

void startupWritePath(R13PathSink out)
{
    give(out, host().options().userFolder);
}

R13Lister* listerNew()
{
    return new (std::nothrow) R13Lister;
}

void listerFree(R13Lister* lister)
{
    delete lister;
}

r13_bool listerInit(R13Lister* lister, const char* dir, int32_t length, int32_t)
{
    if (!lister)
        return 0;
    if (dir && length > 0)
        lister->folder.assign(dir, static_cast<size_t>(length));
    else
        lister->folder.clear();
    if (!lister->lister.init(lister->folder))
        return 0;
    host().busy().noteListed(lister->folder);
    return 1;
}

r13_bool listerNext(R13Lister* lister)
{
    return lister && lister->lister.next();
}

r13_bool listerIsDir(R13Lister* lister)
{
    return lister && lister->lister.isDir();
}

void listerName(R13Lister* lister, R13PathSink out)
{
    if (!lister || !out.assign)
        return;
    const std::string_view name = lister->lister.nameView();
    out.assign(out.context, name.data(), static_cast<int32_t>(name.size()));
}

r13_bool fileRename(const char* from, int32_t fromLength, const char* to, int32_t toLength)
{
    const NativePath source = path(from, fromLength), target = path(to, toLength);
    if (source.empty() || target.empty())
        return false;
    errno = 0;
    if (renameNoReplace(source, target)) {
        host().busy().noteRenamed();
        return true;
    }
    // The module may say nothing of it (Varnel's commit is silent), so the host does.
    host().refusedRenames().refused(source, target, errno);
    return false;
}

r13_bool executeFile(const char* bytes, int32_t length)
{
    const NativePath file = path(bytes, length);
    return !file.empty() && host().boxes().openFile(file);
}

r13_bool pathCheckSuffix(const char* bytes, int32_t length, const uint16_t* suffix,
                         int32_t suffixLength)
{
    return checkSuffix(view(bytes, length), textView(suffix, suffixLength));
}

void pathClearSuffix(const char* bytes, int32_t length, R13PathSink out)
{
    give(out, clearSuffix(path(bytes, length)));
}

void pathSetSuffix(const char* bytes, int32_t length, const uint16_t* suffix, int32_t suffixLength,
                   R13PathSink out)
{
    give(out, setSuffix(path(bytes, length), text(suffix, suffixLength)));
}

// Lists convert every name they show: PathTextView hands the text over without a QString.
void pathToTextEntry(const char* bytes, int32_t length, R13TextSink out)
{
    give(out, PathTextView(view(bytes, length)).text());
}

void textToPathEntry(const uint16_t* units, int32_t length, R13PathSink out)
{
    give(out, textToPath(text(units, length)));
}

// -------------------------------------------------------------------------- resources

R13Resource* resourceLoad(R13Module* module, const char* folder, int32_t length)
{
    std::unique_ptr<ResourceSet> set = host().modules().loadResources(module, path(folder, length));
    if (!set)
        return nullptr;
    auto* resource = new (std::nothrow) R13Resource;
    if (resource)
        resource->set = std::move(set);
    return resource;
}

void resourceFree(R13Resource* resource)
{
    delete resource;
}

r13_bool resourceString(const R13Resource* resource, int32_t id, R13TextSink out)
{
    if (!resource || !resource->set)
        return 0;
    const std::optional<QString> value = resource->set->string(id);
    if (!value)
        return 0;
    give(out, *value);
    return 1;
}

// ---------------------------------------------------------------------------- console

// A module's line stays one line: a path or a text from a file that holds a line break or
// a terminal's control sequence must not split it or forge a line of the host's.
void consolePrint(const uint16_t* units, int32_t length)
{
    host().console().print(text(units, length));
}

// ----------------------------------------------------------------------- registration

r13_bool registerCommand(R13Module* module, const R13CommandRegistration* given)
{
    const std::optional<R13CommandRegistration> registration =
        readSized(given, R13_COMMAND_REGISTRATION_FIRST_SIZE);
    if (!registration || !registration->object)
        return 0;
    const std::optional<R13CommandCallbacks> callbacks =
        readSized(registration->callbacks, R13_COMMAND_CALLBACKS_FIRST_SIZE);
    if (!callbacks || !callbacks->execute)
        return 0;
    RegisteredCommand command = commandOf(*registration, *callbacks, host().modules().find(module));
    return host().commands().add(std::move(command)) ? 1 : 0;
}

// ------------------------------------------------------------------------- containers

R13Container* containerNew()
{
    return new (std::nothrow) R13Container;
}

void containerFree(R13Container* container)
{
    delete container;
}

r13_bool containerCopy(R13Container* to, const R13Container* from)
{
    if (!to || !from)
        return 0;
    if (to != from)
        to->data = from->data;
    return 1;
}

r13_bool containerSetLong(R13Container* container, int32_t id, int32_t value)
{
    if (!container)
        return 0;
    container->data.values[id] = value;
    return 1;
}

r13_bool containerSetString(R13Container* container, int32_t id, const uint16_t* units,
                            int32_t length)
{
    if (!container)
        return 0;
    container->data.values[id] = text(units, length);
    return 1;
}

int32_t containerGetLong(const R13Container* container, int32_t id, int32_t fallback)
{
    const int32_t* value = container ? container->data.integer(id) : nullptr;
    return value ? *value : fallback;
}

r13_bool containerGetString(const R13Container* container, int32_t id, R13TextSink out)
{
    const QString* value = container ? container->data.text(id) : nullptr;
    if (!value)
        return 0;
    give(out, *value);
    return 1;
}

// ---------------------------------------------------------------------------- dialogs

R13Dialog* dialogNew(R13Module* module, void* object, const R13DialogCallbacks* given)
{
    const std::optional<R13DialogCallbacks> callbacks =
        readSized(given, R13_DIALOG_CALLBACKS_FIRST_SIZE);
    if (!object || !callbacks)
        return nullptr;
    return reinterpret_cast<R13Dialog*>(
        host().dialogs().create(host().modules().find(module), object, *callbacks));
}

void dialogFree(R13Dialog* handle)
{
    if (DialogModel* dialog = dialogOf(handle))
        host().dialogs().free(dialog);
}

r13_bool dialogOpen(R13Dialog* handle, R13DialogType type, int32_t pluginId, int32_t x, int32_t y,
                    int32_t width, int32_t height, int32_t subId)
{
    DialogModel* dialog = dialogOf(handle);
    return dialog &&
           host().dialogs().open(*dialog, type, pluginId, QRect(x, y, width, height), subId);
}

r13_bool dialogClose(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    return dialog && host().dialogs().close(*dialog);
}

r13_bool dialogLoadResource(R13Dialog* handle, const R13Resource* resource, int32_t id, int32_t)
{
    DialogModel* dialog = dialogOf(handle);
    return dialog && resource && resource->set &&
           host().dialogs().loadLayout(*dialog, *resource->set, id);
}

r13_bool dialogSetTitle(R13Dialog* handle, const uint16_t* units, int32_t length)
{
    DialogModel* dialog = dialogOf(handle);
    if (!dialog)
        return 0;
    dialog->title = text(units, length);
    changed(handle);
    return 1;
}

r13_bool menuFlushAll(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    if (!dialog)
        return 0;
    dialog->menu.flushAll();
    changed(handle);
    return 1;
}

r13_bool menuSubBegin(R13Dialog* handle, const uint16_t* units, int32_t length)
{
    DialogModel* dialog = dialogOf(handle);
    return dialog && dialog->menu.subBegin(text(units, length));
}

r13_bool menuAddString(R13Dialog* handle, int32_t id, const uint16_t* units, int32_t length)
{
    DialogModel* dialog = dialogOf(handle);
    return dialog && dialog->menu.addEntry(id, text(units, length));
}

r13_bool menuAddSeparator(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    return dialog && dialog->menu.addSeparator();
}

r13_bool menuSubEnd(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    if (!dialog || !dialog->menu.subEnd())
        return 0;
    changed(handle);
    return 1;
}

r13_bool menuFinished(R13Dialog* handle)
{
    DialogModel* dialog = dialogOf(handle);
    if (!dialog)
        return 0;
    dialog->menu.finish();
    changed(handle);
    return 1;
}

// ------------------------------------------------------------------------- list views

r13_bool listViewAttach(R13Dialog* handle, int32_t gadget)
{
    DialogModel* dialog = dialogOf(handle);
    ListViewModel* view = dialog ? dialog->listView(gadget) : nullptr;
    if (!view)
        return 0;
    view->attached = true;
    return 1;
}

r13_bool listViewSetLayout(R13Dialog* handle, int32_t gadget, int32_t columns,
                           const R13Container* layout)
{
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view || !layout || columns < 0)
        return 0;
    view->columns.clear();
    for (const auto& [id, value] : layout->data.values) {
        if (static_cast<int32_t>(view->columns.size()) == columns)
            break;
        view->columns.push_back(id);
    }
    return 1;
}

r13_bool listViewSetProperty(R13Dialog* handle, int32_t gadget, int32_t property, int32_t value)
{
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view || property != R13_LISTVIEW_MULTIPLE_SELECTION)
        return 0;
    view->multipleSelection = value != 0;
    return 1;
}

r13_bool listViewSetItem(R13Dialog* handle, int32_t gadget, int32_t id, const R13Container* data)
{
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view || !data)
        return 0;
    const QString* value = view->columns.empty() ? nullptr : data->data.text(view->columns.front());
    view->setItem(id, value ? *value : QString());
    return 1;
}

r13_bool listViewRemoveItem(R13Dialog* handle, int32_t gadget, int32_t id)
{
    ListViewModel* view = listViewOf(handle, gadget);
    return view && view->removeItem(id);
}

int32_t listViewItemCount(R13Dialog* handle, int32_t gadget)
{
    ListViewModel* view = listViewOf(handle, gadget);
    return view ? view->rowCount() : 0;
}

r13_bool listViewItemLine(R13Dialog* handle, int32_t gadget, int32_t line, int32_t* id,
                          R13Container* data)
{
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view || line < 0 || line >= view->rowCount())
        return 0;
    const ListViewModel::Row row = view->rows()[static_cast<size_t>(line)];
    if (id)
        *id = row.id;
    if (data) {
        data->data.values.clear();
        if (!view->columns.empty())
            data->data.values[view->columns.front()] = row.text.toString();
    }
    return 1;
}

int32_t listViewSelection(R13Dialog* handle, int32_t gadget, int32_t* ids, int32_t capacity)
{
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view)
        return 0;
    const std::vector<int32_t> selected = view->selectionInRowOrder();
    for (int32_t i = 0; ids && i < capacity && i < static_cast<int32_t>(selected.size()); ++i)
        ids[i] = selected[static_cast<size_t>(i)];
    return static_cast<int32_t>(selected.size());
}

r13_bool listViewDataChanged(R13Dialog* handle, int32_t gadget)
{
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view)
        return 0;
    view->markChanged();
    changed(handle);
    return 1;
}

// A plug-in that empties and refills a list of many rows hands them over in one call.
int32_t listViewApply(R13Dialog* handle, int32_t gadget, const R13RowChange* changes, int32_t count,
                      R13IdSink out)
{
    ListViewModel* view = listViewOf(handle, gadget);
    if (!view || count < 0 || (count > 0 && !changes))
        return 0;
    const int32_t applied = static_cast<int32_t>(view->apply(changes, static_cast<size_t>(count)));
    if (applied == count && out.assign) {
        try {
            const std::vector<int32_t> ids = view->ids();
            out.assign(out.context, ids.data(), static_cast<int32_t>(ids.size()));
        } catch (const std::bad_alloc&) {
            // No ids: the changes stand, and the module knows the ids did not come.
        }
    }
    return applied;
}

// ------------------------------------------------------------------------- user areas

r13_bool userAreaAttach(R13Dialog* handle, int32_t gadget, void* object,
                        const R13UserAreaCallbacks* given, int32_t flags)
{
    DialogModel* dialog = dialogOf(handle);
    const std::optional<R13UserAreaCallbacks> callbacks =
        readSized(given, R13_USER_AREA_CALLBACKS_FIRST_SIZE);
    return dialog && callbacks &&
           host().dialogs().bindUserArea(*dialog, gadget, object, *callbacks, flags);
}

void userAreaDetach(void* object)
{
    if (Host* h = Host::current())
        h->dialogs().unbindUserArea(object);
}

int32_t userAreaWidth(void* object)
{
    UserAreaModel* area = host().dialogs().userArea(object);
    return area ? area->width : 0;
}

int32_t userAreaHeight(void* object)
{
    UserAreaModel* area = host().dialogs().userArea(object);
    return area ? area->height : 0;
}

r13_bool userAreaDrawBitmap(void* object, const R13Bitmap* bitmap, int32_t wx, int32_t wy,
                            int32_t ww, int32_t wh, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t mode)
{
    return bitmap && host().dialogs().drawBitmap(object, bitmap->picture, QRect(wx, wy, ww, wh),
                                                 QRect(x, y, w, h), mode);
}

void userAreaRedraw(void* object)
{
    host().dialogs().redrawUserArea(object);
}

// ---------------------------------------------------------------------------- bitmaps

R13Bitmap* bitmapNew()
{
    return new (std::nothrow) R13Bitmap;
}

void bitmapFree(R13Bitmap* bitmap)
{
    delete bitmap;
}

R13ImageResult bitmapInit(R13Bitmap* bitmap, const char* bytes, int32_t length, int32_t frame)
{
    if (!bitmap)
        return R13_IMAGE_OUT_OF_MEMORY;
    const NativePath file = path(bytes, length);
    if (file.empty())
        return R13_IMAGE_NOT_EXISTING;
    if (!host().imageDecoder())
        return R13_IMAGE_WRONG_TYPE;
    return PictureTwin::decode(host().imageDecoder(), file, frame, bitmap->picture);
}

int32_t bitmapWidth(const R13Bitmap* bitmap)
{
    return bitmap ? bitmap->picture.width : 0;
}

int32_t bitmapHeight(const R13Bitmap* bitmap)
{
    return bitmap ? bitmap->picture.height : 0;
}

// ---------------------------------------------------------------------- message boxes

R13BoxAnswer outString(const uint16_t* units, int32_t length, R13BoxButtons buttons,
                       R13BoxIcon icon)
{
    return host().boxes().showBox(text(units, length), buttons, icon);
}

// -------------------------------------------------------------------- restart, events

r13_bool restartApplication(const uint16_t*, int32_t, const uint16_t**)
{
    host().requestRestart();
    return 1;
}

void eventAdd(int32_t)
{
    host().frontEnd().eventAdded();
}

// A test sets this to make the next entry called fail; see faultNextTableEntry().
bool g_faultNextEntry = false;

// An entry's answer to a fault: a value of its result type, or a function of the entry's
// own arguments where the answer depends on them.
template <class Result, auto Failure, class... Args>
Result faultAnswer(Args... args)
{
    if constexpr (std::is_invocable_r_v<Result, decltype(Failure), Args...>)
        return Failure(args...);
    else
        return static_cast<Result>(Failure);
}

// Every entry runs inside this guard: no exception ever travels into a module. A fault
// in the host's own code becomes one console line and the entry's answer to a fault,
// which its registration below states and docs/abi.md documents. An entry with a result
// must state one; an entry without states none.
template <auto Entry, auto... Failure>
struct Guarded;

template <class Result, class... Args, Result (*Entry)(Args...), auto... Failure>
struct Guarded<Entry, Failure...> {
    static_assert(sizeof...(Failure) == (std::is_void_v<Result> ? 0 : 1),
                  "an entry with a result states its answer to a fault, one without states none");

    static Result call(Args... args) noexcept
    {
        if (Host* h = Host::current())
            h->busy().noteTableCall();
        try {
            if (g_faultNextEntry) {
                g_faultNextEntry = false;
                throw std::bad_alloc();
            }
            return Entry(args...);
        } catch (const std::exception& fault) {
            report(fault.what());
        } catch (...) {
            report("unknown exception");
        }
        if constexpr (!std::is_void_v<Result>)
            return faultAnswer<Result, Failure...>(args...);
    }
    static void report(const char* what) noexcept
    {
        try {
            if (Host* h = Host::current())
                h->console().print(QStringLiteral("r13host: internal fault in a table entry: %1")
                                       .arg(QString::fromLocal8Bit(what)));
        } catch (...) {
        }
    }
};

// Answers to a fault that several entries share.
constexpr r13_bool kFalse = 0;
constexpr int32_t kNone = 0; // a count, or a size in pixels

// container_get_long answers the fallback its caller passed, as for a missing value.
int32_t givenFallback(const R13Container*, int32_t, int32_t fallback)
{
    return fallback;
}

} // namespace

void faultNextTableEntry()
{
    g_faultNextEntry = true;
}

// Each entry with a result is registered with its answer to a fault, the one docs/abi.md
// gives for it; tests/host/TableFaultTests.cpp makes each entry fault and checks it.
R13HostTable makeHostTable()
{
    R13HostTable table{};
    table.version = R13_API_VERSION;
    table.size = sizeof(R13HostTable);
    table.mem_alloc = Guarded<memAlloc, nullptr>::call;
    table.mem_free = Guarded<memFree>::call;
    table.startup_path = Guarded<startupPath>::call;
    table.startup_write_path = Guarded<startupWritePath>::call;
    table.lister_new = Guarded<listerNew, nullptr>::call;
    table.lister_free = Guarded<listerFree>::call;
    table.lister_init = Guarded<listerInit, kFalse>::call;
    table.lister_next = Guarded<listerNext, kFalse>::call;
    table.lister_is_dir = Guarded<listerIsDir, kFalse>::call;
    table.lister_name = Guarded<listerName>::call;
    table.file_rename = Guarded<fileRename, kFalse>::call;
    table.execute_file = Guarded<executeFile, kFalse>::call;
    table.path_check_suffix = Guarded<pathCheckSuffix, kFalse>::call;
    table.path_clear_suffix = Guarded<pathClearSuffix>::call;
    table.path_set_suffix = Guarded<pathSetSuffix>::call;
    table.path_to_text = Guarded<pathToTextEntry>::call;
    table.text_to_path = Guarded<textToPathEntry>::call;
    table.resource_load = Guarded<resourceLoad, nullptr>::call;
    table.resource_free = Guarded<resourceFree>::call;
    table.resource_string = Guarded<resourceString, kFalse>::call;
    table.console_print = Guarded<consolePrint>::call;
    table.register_command = Guarded<registerCommand, kFalse>::call;
    table.container_new = Guarded<containerNew, nullptr>::call;
    table.container_free = Guarded<containerFree>::call;
    table.container_copy = Guarded<containerCopy, kFalse>::call;
    table.container_set_long = Guarded<containerSetLong, kFalse>::call;
    table.container_set_string = Guarded<containerSetString, kFalse>::call;
    table.container_get_long = Guarded<containerGetLong, givenFallback>::call;
    table.container_get_string = Guarded<containerGetString, kFalse>::call;
    table.dialog_new = Guarded<dialogNew, nullptr>::call;
    table.dialog_free = Guarded<dialogFree>::call;
    table.dialog_open = Guarded<dialogOpen, kFalse>::call;
    table.dialog_close = Guarded<dialogClose, kFalse>::call;
    table.dialog_load_resource = Guarded<dialogLoadResource, kFalse>::call;
    table.dialog_set_title = Guarded<dialogSetTitle, kFalse>::call;
    table.menu_flush_all = Guarded<menuFlushAll, kFalse>::call;
    table.menu_sub_begin = Guarded<menuSubBegin, kFalse>::call;
    table.menu_add_string = Guarded<menuAddString, kFalse>::call;
    table.menu_add_separator = Guarded<menuAddSeparator, kFalse>::call;
    table.menu_sub_end = Guarded<menuSubEnd, kFalse>::call;
    table.menu_finished = Guarded<menuFinished, kFalse>::call;
    table.list_view_attach = Guarded<listViewAttach, kFalse>::call;
    table.list_view_set_layout = Guarded<listViewSetLayout, kFalse>::call;
    table.list_view_set_property = Guarded<listViewSetProperty, kFalse>::call;
    table.list_view_set_item = Guarded<listViewSetItem, kFalse>::call;
    table.list_view_remove_item = Guarded<listViewRemoveItem, kFalse>::call;
    table.list_view_item_count = Guarded<listViewItemCount, kNone>::call;
    table.list_view_item_line = Guarded<listViewItemLine, kFalse>::call;
    table.list_view_selection = Guarded<listViewSelection, kNone>::call;
    table.list_view_data_changed = Guarded<listViewDataChanged, kFalse>::call;
    table.user_area_attach = Guarded<userAreaAttach, kFalse>::call;
    table.user_area_detach = Guarded<userAreaDetach>::call;
    table.user_area_width = Guarded<userAreaWidth, kNone>::call;
    table.user_area_height = Guarded<userAreaHeight, kNone>::call;
    table.user_area_draw_bitmap = Guarded<userAreaDrawBitmap, kFalse>::call;
    table.user_area_redraw = Guarded<userAreaRedraw>::call;
    table.bitmap_new = Guarded<bitmapNew, nullptr>::call;
    table.bitmap_free = Guarded<bitmapFree>::call;
    table.bitmap_init = Guarded<bitmapInit, R13_IMAGE_OUT_OF_MEMORY>::call;
    table.bitmap_width = Guarded<bitmapWidth, kNone>::call;
    table.bitmap_height = Guarded<bitmapHeight, kNone>::call;
    table.out_string = Guarded<outString, R13_ANSWER_NO>::call;
    table.restart_application = Guarded<restartApplication, kFalse>::call;
    table.event_add = Guarded<eventAdd>::call;
    table.crash_hook = nullptr;
    table.list_view_apply = Guarded<listViewApply, kNone>::call;
    return table;
}

} // namespace r13
