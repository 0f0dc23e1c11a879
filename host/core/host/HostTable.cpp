#include "core/host/HostTable.h"

#include "core/host/Host.h"
#include "core/host/TableEntries.h"

#include <QString>

#include <exception>
#include <new>
#include <type_traits>

namespace r13 {

namespace {

using namespace entry;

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
