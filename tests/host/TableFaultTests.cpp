// Every entry of the host's table answers a fault inside it with the failure value that
// docs/abi.md states for it. Each row makes one entry fault (the guard's seam raises
// std::bad_alloc before the entry does anything) and checks the answer, the console line
// that reports the fault, and that no sink was called. A table entry without a row fails
// the test, so a new entry cannot be added without stating its answer.

#include "core/host/HostTable.h"
#include "support/HostHarness.h"
#include "support/ProjectDocs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace r13::test {
namespace {

// What an entry answered: nothing (an entry without a result), a number or a pointer.
struct Answer {
    // Tells an entry without a result from one that answered 0. Without it, a row that forgot to
    // return its entry's result would compare equal to a failure value of 0.
    bool given = false;
    long long value = 0;
    bool operator==(const Answer& other) const
    {
        // Compares numbers, not kinds: a null pointer and the number 0 are both held as given with
        // value 0. The overload used in the row is what decides how a result is read.
        return given == other.given && value == other.value;
    }
};

const Answer kNoAnswer{};

// A literal 0 picks this overload, as it is an exact match for an int, while nullptr picks the
// pointer one below.
Answer answer(int32_t value)
{
    return Answer{true, value};
}

Answer answer(const void* pointer)
{
    // Goes through intptr_t, an integer wide enough for a pointer, so null becomes 0 and two
    // different pointers do not fall together by being cut short.
    return Answer{true, static_cast<long long>(reinterpret_cast<intptr_t>(pointer))};
}

std::string describe(const Answer& a)
{
    return a.given ? std::to_string(a.value) : std::string("no answer");
}

// The sinks and objects a row hands to its entry; every sink counts its calls.
struct Probe {
    int assigns = 0;
    int object = 0; // stands for a module's object
    // Room for four ids, the capacity the list_view_selection row passes. Change the two together.
    int32_t ids[4] = {};
    // The sink carries the probe's own address as its context, and the lambda captures nothing so
    // that it can turn into a plain function pointer. The probe must therefore stay alive, and in
    // place, for as long as the sink may be called.
    R13TextSink text()
    {
        return {this, [](void* p, const uint16_t*, int32_t) { count(p); }};
    }
    R13PathSink path()
    {
        return {this, [](void* p, const char*, int32_t) { count(p); }};
    }
    R13IdSink idSink()
    {
        return {this, [](void* p, const int32_t*, int32_t) { count(p); }};
    }
    // Gets the probe back from the context pointer. It is static because the sinks' lambdas have
    // no object to call it on. All three kinds of sink add to one counter, which is enough, since
    // the test expects it to stay at 0.
    static void count(void* probe) { ++static_cast<Probe*>(probe)->assigns; }
};

// Fills callback slots in the dialog and user-area rows, so that those tables are not empty. The
// fault comes before the entry does anything, so the value returned here does not affect a row's
// answer.
r13_bool anyCallback(void*)
{
    return 1;
}

r13_bool anyExecute(void*, void*)
{
    return 1;
}

// Five UTF-16 units with no terminator, so calls must pass the length 5. kUnits + 2 with length 3
// is the suffix "pyp", without its dot.
const uint16_t kUnits[] = {'a', '.', 'p', 'y', 'p'};
// The same text in bytes. As a string literal it also ends in a zero byte, which is not part of
// the length 5 passed with it; the mem_alloc row hands it over without a length, as the file name
// of a call site.
const char kBytes[] = "a.pyp";

struct Row {
    const char* entry;
    size_t offset; // of the entry in R13HostTable
    // A plain function pointer, so the lambdas in the table cannot capture anything. What a call
    // needs beyond constants comes in through the probe, which is new for each row.
    Answer (*call)(const R13HostTable& table, Probe& probe);
    Answer expected; // the failure value docs/abi.md states for the entry
};

// Makes the first two members of a row from one name, so that the name shown in a failure and the
// offset checked against the table cannot drift apart. A field that does not exist stops the
// build.
#define ENTRY(field) #field, offsetof(R13HostTable, field)

const Row kRows[] = {
    // -- memory --
    {ENTRY(mem_alloc),
     [](const R13HostTable& t, Probe&) { return answer(t.mem_alloc(16, kBytes, 1)); },
     answer(nullptr)},
    {ENTRY(mem_free),
     [](const R13HostTable& t, Probe&) {
         t.mem_free(nullptr);
         return kNoAnswer;
     },
     kNoAnswer},
    // -- files --
    {ENTRY(startup_path),
     [](const R13HostTable& t, Probe& p) {
         t.startup_path(p.path());
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(startup_write_path),
     [](const R13HostTable& t, Probe& p) {
         t.startup_write_path(p.path());
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(lister_new), [](const R13HostTable& t, Probe&) { return answer(t.lister_new()); },
     answer(nullptr)},
    {ENTRY(lister_free),
     [](const R13HostTable& t, Probe&) {
         t.lister_free(nullptr);
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(lister_init),
     [](const R13HostTable& t, Probe&) {
         return answer(t.lister_init(nullptr, kBytes, 5, R13_FLAGS_NONE));
     },
     answer(0)},
    {ENTRY(lister_next),
     [](const R13HostTable& t, Probe&) { return answer(t.lister_next(nullptr)); }, answer(0)},
    {ENTRY(lister_is_dir),
     [](const R13HostTable& t, Probe&) { return answer(t.lister_is_dir(nullptr)); }, answer(0)},
    {ENTRY(lister_name),
     [](const R13HostTable& t, Probe& p) {
         t.lister_name(nullptr, p.path());
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(file_rename),
     [](const R13HostTable& t, Probe&) { return answer(t.file_rename(kBytes, 5, kBytes, 1)); },
     answer(0)},
    {ENTRY(execute_file),
     [](const R13HostTable& t, Probe&) { return answer(t.execute_file(kBytes, 5)); }, answer(0)},
    {ENTRY(path_check_suffix),
     [](const R13HostTable& t, Probe&) {
         return answer(t.path_check_suffix(kBytes, 5, kUnits + 2, 3)); // TRUE without the fault
     },
     answer(0)},
    {ENTRY(path_clear_suffix),
     [](const R13HostTable& t, Probe& p) {
         t.path_clear_suffix(kBytes, 5, p.path());
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(path_set_suffix),
     [](const R13HostTable& t, Probe& p) {
         t.path_set_suffix(kBytes, 5, kUnits + 2, 3, p.path());
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(path_to_text),
     [](const R13HostTable& t, Probe& p) {
         t.path_to_text(kBytes, 5, p.text());
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(text_to_path),
     [](const R13HostTable& t, Probe& p) {
         t.text_to_path(kUnits, 5, p.path());
         return kNoAnswer;
     },
     kNoAnswer},
    // -- strings and resources --
    {ENTRY(resource_load),
     [](const R13HostTable& t, Probe&) { return answer(t.resource_load(nullptr, kBytes, 5)); },
     answer(nullptr)},
    {ENTRY(resource_free),
     [](const R13HostTable& t, Probe&) {
         t.resource_free(nullptr);
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(resource_string),
     [](const R13HostTable& t, Probe& p) {
         return answer(t.resource_string(nullptr, 1, p.text()));
     },
     answer(0)},
    // -- console --
    {ENTRY(console_print),
     [](const R13HostTable& t, Probe&) {
         t.console_print(kUnits, 5);
         return kNoAnswer;
     },
     kNoAnswer},
    // -- registration --
    {ENTRY(register_command),
     [](const R13HostTable& t, Probe& p) {
         static const R13CommandCallbacks callbacks = {sizeof callbacks, anyExecute, nullptr};
         R13CommandRegistration registration{};
         registration.size = sizeof registration;
         registration.id = 1057999;
         registration.object = &p.object;
         registration.callbacks = &callbacks;
         return answer(t.register_command(nullptr, &registration));
     },
     answer(0)},
    // -- containers --
    {ENTRY(container_new), [](const R13HostTable& t, Probe&) { return answer(t.container_new()); },
     answer(nullptr)},
    {ENTRY(container_free),
     [](const R13HostTable& t, Probe&) {
         t.container_free(nullptr);
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(container_copy),
     [](const R13HostTable& t, Probe&) { return answer(t.container_copy(nullptr, nullptr)); },
     answer(0)},
    {ENTRY(container_set_long),
     [](const R13HostTable& t, Probe&) { return answer(t.container_set_long(nullptr, 1, 2)); },
     answer(0)},
    {ENTRY(container_set_string),
     [](const R13HostTable& t, Probe&) {
         return answer(t.container_set_string(nullptr, 1, kUnits, 5));
     },
     answer(0)},
    // The fallback the caller passed, as for a container without the value.
    {ENTRY(container_get_long),
     [](const R13HostTable& t, Probe&) { return answer(t.container_get_long(nullptr, 1, 77)); },
     answer(77)},
    {ENTRY(container_get_string),
     [](const R13HostTable& t, Probe& p) {
         return answer(t.container_get_string(nullptr, 1, p.text()));
     },
     answer(0)},
    // -- dialogs --
    {ENTRY(dialog_new),
     [](const R13HostTable& t, Probe& p) {
         static const R13DialogCallbacks callbacks = {sizeof callbacks, anyCallback, anyCallback,
                                                      nullptr,          nullptr,     nullptr};
         return answer(t.dialog_new(nullptr, &p.object, &callbacks));
     },
     answer(nullptr)},
    {ENTRY(dialog_free),
     [](const R13HostTable& t, Probe&) {
         t.dialog_free(nullptr);
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(dialog_open),
     [](const R13HostTable& t, Probe&) {
         return answer(t.dialog_open(nullptr, R13_DIALOG_MODAL, 1, R13_DIALOG_PLACED_BY_HOST,
                                     R13_DIALOG_PLACED_BY_HOST, 100, 100, 0));
     },
     answer(0)},
    {ENTRY(dialog_close),
     [](const R13HostTable& t, Probe&) { return answer(t.dialog_close(nullptr)); }, answer(0)},
    {ENTRY(dialog_load_resource),
     [](const R13HostTable& t, Probe&) {
         return answer(t.dialog_load_resource(nullptr, nullptr, 1, R13_FLAGS_NONE));
     },
     answer(0)},
    {ENTRY(dialog_set_title),
     [](const R13HostTable& t, Probe&) { return answer(t.dialog_set_title(nullptr, kUnits, 5)); },
     answer(0)},
    {ENTRY(menu_flush_all),
     [](const R13HostTable& t, Probe&) { return answer(t.menu_flush_all(nullptr)); }, answer(0)},
    {ENTRY(menu_sub_begin),
     [](const R13HostTable& t, Probe&) { return answer(t.menu_sub_begin(nullptr, kUnits, 5)); },
     answer(0)},
    {ENTRY(menu_add_string),
     [](const R13HostTable& t, Probe&) { return answer(t.menu_add_string(nullptr, 1, kUnits, 5)); },
     answer(0)},
    {ENTRY(menu_add_separator),
     [](const R13HostTable& t, Probe&) { return answer(t.menu_add_separator(nullptr)); },
     answer(0)},
    {ENTRY(menu_sub_end),
     [](const R13HostTable& t, Probe&) { return answer(t.menu_sub_end(nullptr)); }, answer(0)},
    {ENTRY(menu_finished),
     [](const R13HostTable& t, Probe&) { return answer(t.menu_finished(nullptr)); }, answer(0)},
    // -- list views --
    {ENTRY(list_view_attach),
     [](const R13HostTable& t, Probe&) { return answer(t.list_view_attach(nullptr, 1)); },
     answer(0)},
    {ENTRY(list_view_set_layout),
     [](const R13HostTable& t, Probe&) {
         return answer(t.list_view_set_layout(nullptr, 1, 1, nullptr));
     },
     answer(0)},
    {ENTRY(list_view_set_property),
     [](const R13HostTable& t, Probe&) {
         return answer(t.list_view_set_property(nullptr, 1, R13_LISTVIEW_MULTIPLE_SELECTION, 1));
     },
     answer(0)},
    {ENTRY(list_view_set_item),
     [](const R13HostTable& t, Probe&) {
         return answer(t.list_view_set_item(nullptr, 1, 1, nullptr));
     },
     answer(0)},
    {ENTRY(list_view_remove_item),
     [](const R13HostTable& t, Probe&) { return answer(t.list_view_remove_item(nullptr, 1, 1)); },
     answer(0)},
    {ENTRY(list_view_item_count),
     [](const R13HostTable& t, Probe&) { return answer(t.list_view_item_count(nullptr, 1)); },
     answer(0)},
    {ENTRY(list_view_item_line),
     [](const R13HostTable& t, Probe& p) {
         return answer(t.list_view_item_line(nullptr, 1, 0, p.ids, nullptr));
     },
     answer(0)},
    {ENTRY(list_view_selection),
     [](const R13HostTable& t, Probe& p) {
         return answer(t.list_view_selection(nullptr, 1, p.ids, 4));
     },
     answer(0)},
    {ENTRY(list_view_data_changed),
     [](const R13HostTable& t, Probe&) { return answer(t.list_view_data_changed(nullptr, 1)); },
     answer(0)},
    // -- user areas --
    {ENTRY(user_area_attach),
     [](const R13HostTable& t, Probe& p) {
         static const R13UserAreaCallbacks callbacks = {sizeof callbacks, anyCallback, nullptr,
                                                        nullptr};
         return answer(t.user_area_attach(nullptr, 1, &p.object, &callbacks, R13_FLAGS_NONE));
     },
     answer(0)},
    {ENTRY(user_area_detach),
     [](const R13HostTable& t, Probe& p) {
         t.user_area_detach(&p.object);
         return kNoAnswer;
     },
     kNoAnswer},
    {ENTRY(user_area_width),
     [](const R13HostTable& t, Probe& p) { return answer(t.user_area_width(&p.object)); },
     answer(0)},
    {ENTRY(user_area_height),
     [](const R13HostTable& t, Probe& p) { return answer(t.user_area_height(&p.object)); },
     answer(0)},
    {ENTRY(user_area_draw_bitmap),
     [](const R13HostTable& t, Probe& p) {
         return answer(
             t.user_area_draw_bitmap(&p.object, nullptr, 0, 0, 1, 1, 0, 0, 1, 1, R13_DRAW_SMOOTH));
     },
     answer(0)},
    {ENTRY(user_area_redraw),
     [](const R13HostTable& t, Probe& p) {
         t.user_area_redraw(&p.object);
         return kNoAnswer;
     },
     kNoAnswer},
    // -- bitmaps --
    {ENTRY(bitmap_new), [](const R13HostTable& t, Probe&) { return answer(t.bitmap_new()); },
     answer(nullptr)},
    {ENTRY(bitmap_free),
     [](const R13HostTable& t, Probe&) {
         t.bitmap_free(nullptr);
         return kNoAnswer;
     },
     kNoAnswer},
    // The shortage the fault most likely is: an R13_IMAGE_* code, as the entry promises.
    {ENTRY(bitmap_init),
     [](const R13HostTable& t, Probe&) {
         return answer(t.bitmap_init(nullptr, kBytes, 5, R13_BITMAP_FIRST_FRAME));
     },
     answer(R13_IMAGE_OUT_OF_MEMORY)},
    {ENTRY(bitmap_width),
     [](const R13HostTable& t, Probe&) { return answer(t.bitmap_width(nullptr)); }, answer(0)},
    {ENTRY(bitmap_height),
     [](const R13HostTable& t, Probe&) { return answer(t.bitmap_height(nullptr)); }, answer(0)},
    // -- message boxes: a box that could not be shown answers as one dismissed --
    {ENTRY(out_string),
     [](const R13HostTable& t, Probe&) {
         return answer(t.out_string(kUnits, 5, R13_BUTTONS_YES_NO, R13_ICON_QUESTION));
     },
     answer(R13_ANSWER_NO)},
    // -- restart and events --
    {ENTRY(restart_application),
     [](const R13HostTable& t, Probe&) {
         return answer(t.restart_application(nullptr, 0, nullptr));
     },
     answer(0)},
    {ENTRY(event_add),
     [](const R13HostTable& t, Probe&) {
         t.event_add(R13_FLAGS_NONE);
         return kNoAnswer;
     },
     kNoAnswer},
    // -- appended after the first table --
    {ENTRY(list_view_apply),
     [](const R13HostTable& t, Probe& p) {
         return answer(t.list_view_apply(nullptr, 1, nullptr, 0, p.idSink()));
     },
     answer(0)},
};

#undef ENTRY

TEST(TableFaults, EveryEntryOfTheTableHasARow)
{
    TestTree tree;
    HostHarness harness(tree, {}, "en", false);
    // A reference into the harness, so the harness has to outlive its use. The size read from it
    // below is the one the host filled in.
    const R13HostTable& table = harness.table();

    // Every pointer-sized slot after the size is an entry, but for the crash hook.
    std::vector<size_t> entries;
    // Walks the table one function pointer at a time, from mem_alloc up to the size the table
    // states. This holds as long as the members from mem_alloc on are pointers of that size with
    // no gaps: a member of another size would shift the offsets after it. A newly appended entry
    // is met here without any change to the test.
    for (size_t offset = offsetof(R13HostTable, mem_alloc); offset < table.size;
         offset += sizeof(void (*)()))
        if (offset != offsetof(R13HostTable, crash_hook))
            entries.push_back(offset);
    std::vector<size_t> rows;
    for (const Row& row : kRows)
        rows.push_back(row.offset);
    // The walk above yields ascending offsets, so the rows must be sorted before the two lists can
    // be compared. Duplicates are kept on purpose: a second row for the entry at 16 gives 16, 16,
    // 24 against 16, 24 and fails.
    std::sort(rows.begin(), rows.end());
    // The count alone would miss one entry without a row when another has two, as the totals then
    // agree. The comparison of the offsets after it catches that case.
    EXPECT_EQ(rows.size(), entries.size()) << "rows and entries of the table";
    EXPECT_EQ(rows, entries) << "each entry of the table has exactly one row here, stating its "
                                "answer to a fault as docs/abi.md does";
}

// An entry the host does not register stays null, and a module calling it crashes; the rows
// above would only find it by crashing too.
TEST(TableFaults, TheHostFillsEveryEntryOfTheTable)
{
    TestTree tree;
    HostHarness harness(tree, {}, "en", false);
    const R13HostTable& table = harness.table();
    for (const Row& row : kRows) {
        void (*entry)() = nullptr;
        std::memcpy(&entry, reinterpret_cast<const char*>(&table) + row.offset, sizeof entry);
        EXPECT_NE(entry, nullptr) << row.entry << " is left null";
    }
}

// docs/abi.md's table of answers names every entry once, so an entry added to the table and
// to its rows here cannot go undocumented.
TEST(TableFaults, TheAbiDocumentGivesEveryEntryItsAnswer)
{
    const QStringList cells = firstTableColumn(markdownSection(
        projectFileLines(QStringLiteral("docs/abi.md")), QStringLiteral("## Answers to a fault")));
    ASSERT_FALSE(cells.isEmpty()) << "docs/abi.md has no table under \"Answers to a fault\"";
    std::vector<std::string> documented;
    for (const QString& cell : cells)
        for (const QString& name : cell.split(QLatin1String(", ")))
            documented.push_back(QString(name).remove(u'`').toStdString());
    std::vector<std::string> entries;
    for (const Row& row : kRows)
        entries.push_back(row.entry);
    std::sort(documented.begin(), documented.end());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(documented, entries) << "each entry once in docs/abi.md's table of answers";
}

TEST(TableFaults, EachEntryAnswersAFaultWithItsDocumentedFailureValue)
{
    TestTree tree;
    HostHarness harness(tree, {}, "en", false);
    // The end of the line is what std::bad_alloc says of itself. That wording belongs to the
    // standard library in use, so it is asked for here and not written out.
    const QString faultLine =
        QStringLiteral("r13host: internal fault in a table entry: ") + std::bad_alloc().what();

    for (const Row& row : kRows) {
        SCOPED_TRACE(row.entry);
        // New for each row, so a sink call counted in one row cannot be blamed on the next.
        Probe probe;
        // The harness collects console lines over the whole test. Remembering how many there were
        // lets the check below look at this row's lines alone.
        const int before = static_cast<int>(harness.lines().size());
        // Arms a single fault, which the next entry called takes. It must stand right before the
        // row's call: another table call in between would use the fault up, and the row would then
        // run its entry for real with null handles.
        faultNextTableEntry();
        const Answer got = row.call(harness.table(), probe);
        // The container_get_long row shows why the value is compared and not just failure: it
        // passes 77 as the fallback and expects 77 back, so an entry that answered a plain 0 would
        // fail here.
        EXPECT_TRUE(got == row.expected)
            << "answered " << describe(got) << ", documented " << describe(row.expected);
        // Compares the complete list of new lines with a list of one. A fault that went
        // unreported, was reported twice or came with another message fails alike.
        EXPECT_EQ(harness.linesFrom(before), QStringList{faultLine})
            << "the fault is met inside the entry's guard, once";
        EXPECT_EQ(probe.assigns, 0) << "an entry that failed does not call its sink";
    }
    // Looks at the host once more after all rows: the failed registration and the failed restart
    // must have left no trace, besides having answered 0.
    EXPECT_TRUE(harness.host().commands().find(1057999) == nullptr);
    EXPECT_FALSE(harness.host().restartRequested());
}

} // namespace
} // namespace r13::test
