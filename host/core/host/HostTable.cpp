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
struct FaultGuard;

template <class Result, class... Args, Result (*Entry)(Args...), auto... Failure>
struct FaultGuard<Entry, Failure...> {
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
    table.mem_alloc = FaultGuard<memAlloc, nullptr>::call;
    table.mem_free = FaultGuard<memFree>::call;
    table.startup_path = FaultGuard<startupPath>::call;
    table.startup_write_path = FaultGuard<startupWritePath>::call;
    table.lister_new = FaultGuard<listerNew, nullptr>::call;
    table.lister_free = FaultGuard<listerFree>::call;
    table.lister_init = FaultGuard<listerInit, kFalse>::call;
    table.lister_next = FaultGuard<listerNext, kFalse>::call;
    table.lister_is_dir = FaultGuard<listerIsDir, kFalse>::call;
    table.lister_name = FaultGuard<listerName>::call;
    table.file_rename = FaultGuard<fileRename, kFalse>::call;
    table.execute_file = FaultGuard<executeFile, kFalse>::call;
    table.path_check_suffix = FaultGuard<pathCheckSuffix, kFalse>::call;
    table.path_clear_suffix = FaultGuard<pathClearSuffix>::call;
    table.path_set_suffix = FaultGuard<pathSetSuffix>::call;
    table.path_to_text = FaultGuard<pathToTextEntry>::call;
    table.text_to_path = FaultGuard<textToPathEntry>::call;
    table.resource_load = FaultGuard<resourceLoad, nullptr>::call;
    table.resource_free = FaultGuard<resourceFree>::call;
    table.resource_string = FaultGuard<resourceString, kFalse>::call;
    table.console_print = FaultGuard<consolePrint>::call;
    table.register_command = FaultGuard<registerCommand, kFalse>::call;
    table.container_new = FaultGuard<containerNew, nullptr>::call;
    table.container_free = FaultGuard<containerFree>::call;
    table.container_copy = FaultGuard<containerCopy, kFalse>::call;
    table.container_set_long = FaultGuard<containerSetLong, kFalse>::call;
    table.container_set_string = FaultGuard<containerSetString, kFalse>::call;
    table.container_get_long = FaultGuard<containerGetLong, givenFallback>::call;
    table.container_get_string = FaultGuard<containerGetString, kFalse>::call;
    table.dialog_new = FaultGuard<dialogNew, nullptr>::call;
    table.dialog_free = FaultGuard<dialogFree>::call;
    table.dialog_open = FaultGuard<dialogOpen, kFalse>::call;
    table.dialog_close = FaultGuard<dialogClose, kFalse>::call;
    table.dialog_load_resource = FaultGuard<dialogLoadResource, kFalse>::call;
    table.dialog_set_title = FaultGuard<dialogSetTitle, kFalse>::call;
    table.menu_flush_all = FaultGuard<menuFlushAll, kFalse>::call;
    table.menu_sub_begin = FaultGuard<menuSubBegin, kFalse>::call;
    table.menu_add_string = FaultGuard<menuAddString, kFalse>::call;
    table.menu_add_separator = FaultGuard<menuAddSeparator, kFalse>::call;
    table.menu_sub_end = FaultGuard<menuSubEnd, kFalse>::call;
    table.menu_finished = FaultGuard<menuFinished, kFalse>::call;
    table.list_view_attach = FaultGuard<listViewAttach, kFalse>::call;
    table.list_view_set_layout = FaultGuard<listViewSetLayout, kFalse>::call;
    table.list_view_set_property = FaultGuard<listViewSetProperty, kFalse>::call;
    table.list_view_set_item = FaultGuard<listViewSetItem, kFalse>::call;
    table.list_view_remove_item = FaultGuard<listViewRemoveItem, kFalse>::call;
    table.list_view_item_count = FaultGuard<listViewItemCount, kNone>::call;
    table.list_view_item_line = FaultGuard<listViewItemLine, kFalse>::call;
    table.list_view_selection = FaultGuard<listViewSelection, kNone>::call;
    table.list_view_data_changed = FaultGuard<listViewDataChanged, kFalse>::call;
    table.user_area_attach = FaultGuard<userAreaAttach, kFalse>::call;
    table.user_area_detach = FaultGuard<userAreaDetach>::call;
    table.user_area_width = FaultGuard<userAreaWidth, kNone>::call;
    table.user_area_height = FaultGuard<userAreaHeight, kNone>::call;
    table.user_area_draw_bitmap = FaultGuard<userAreaDrawBitmap, kFalse>::call;
    table.user_area_redraw = FaultGuard<userAreaRedraw>::call;
    table.bitmap_new = FaultGuard<bitmapNew, nullptr>::call;
    table.bitmap_free = FaultGuard<bitmapFree>::call;
    table.bitmap_init = FaultGuard<bitmapInit, R13_IMAGE_OUT_OF_MEMORY>::call;
    table.bitmap_width = FaultGuard<bitmapWidth, kNone>::call;
    table.bitmap_height = FaultGuard<bitmapHeight, kNone>::call;
    table.out_string = FaultGuard<outString, R13_ANSWER_NO>::call;
    table.restart_application = FaultGuard<restartApplication, kFalse>::call;
    table.event_add = FaultGuard<eventAdd>::call;
    table.crash_hook = nullptr;
    table.list_view_apply = FaultGuard<listViewApply, kNone>::call;
    return table;
}

} // namespace r13
