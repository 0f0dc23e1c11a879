#include "TableReporter.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace r13::bench {

void TableReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred)
            continue;
        // With repetitions the median stands for the step; a single run stands for itself.
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        if (aggregate && run.aggregate_name != "median")
            continue;
        // function_name lacks suffixes such as the repetition count, so the key stays in the form
        // that printTable looks up.
        Result& result = results_[run.run_name.function_name];
        // The first plain run stays until a median arrives and replaces it.
        if (!aggregate && result.milliseconds != 0)
            continue;
        // The multiplier is the number of units in a second: 2500 µs / 1e6 * 1e3 = 2.5 ms.
        result.milliseconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        for (const auto& [name, counter] : run.counters)
            result.counters[name] = counter.value;
    }
}

// Null when nothing ran under that name, which printTable takes as a reason to leave the row out.
const TableReporter::Result* TableReporter::find(const std::string& name) const
{
    const auto it = results_.find(name);
    return it == results_.end() ? nullptr : &it->second;
}

namespace {

// Works from the right, so inserted commas do not shift the places still to come: 1234567 becomes
// 1234,567 and then 1,234,567.
std::string grouped(long value)
{
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// One frame of a 60 Hz display: a change shown within two is seen as immediate.
constexpr double kFrameMs = 1000.0 / 60;

std::string ms(double value)
{
    return format(value < 10 ? "%.2f ms" : "%.0f ms", value);
}

// The floor walked beside the step itself, when the step reports it; else the floor's own
// benchmark, run at another time.
double limitOf(const std::map<std::string, double>& counters, double separate)
{
    const auto it = counters.find("limit_ms");
    return it != counters.end() && it->second > 0 ? it->second : separate;
}

struct Row {
    std::string step, size, varnel, reference, ratio, target;
    // 0 is a miss and 1 a hit; a row left at -1 cannot fail the table.
    int met = -1; // -1: no target at this size
};

// A step against its reference: the ratio, and the bound it is held to where `held` (at the
// sizes the target names), with `boundNote` after the bound.
Row ratioRow(std::string step, std::string size, std::string varnel, std::string reference,
             double ratio, double bound, bool held, const char* boundNote = "")
{
    Row row{std::move(step),       std::move(size),
            std::move(varnel),     std::move(reference),
            format("%.2f", ratio), held ? format("≤ %.1f", bound) + boundNote : ""};
    if (held)
        row.met = ratio <= bound;
    return row;
}

using Result = TableReporter::Result;

// The rows of the table, step by step, from the results of one run.
class StepRows {
public:
    StepRows(std::set<int> sizes, std::function<const Result*(const std::string&)> find)
        : sizes_(std::move(sizes)), find_(std::move(find))
    {
    }

    void scan();
    // Linear: per folder, the step grows no faster than its floor does (both taken side by
    // side, so the machine's drift cancels; the floor itself grows a little with the tree, as
    // the kernel's caches fill). The bound leaves room for the noise of two ratios.
    void perFolder(const char* step, const char* label, double fixedOf(const Result&));
    void refresh();
    void moveBlock();
    void moves();
    void twoWays(const char* step, const char* label, const char* const ways[2], double bound,
                 const char* countedAs);
    void commit();
    void opening();
    void walk();
    void memory();
    void modules();

    const std::vector<Row>& rows() const { return rows_; }

private:
    const Result* at(const char* step, int folders) const
    {
        return find_(std::string(step) + "/" + std::to_string(folders));
    }

    std::set<int> sizes_;
    std::function<const Result*(const std::string&)> find_;
    std::vector<Row> rows_;
};

void StepRows::scan()
{
    for (int n : sizes_) {
        const Result* varnel = at("scan/varnel", n);
        const Result* limit = at("scan/limit", n);
        if (!varnel || !limit)
            continue;
        const double floor = limitOf(varnel->counters, limit->milliseconds);
        rows_.push_back(ratioRow("scan", grouped(n), ms(varnel->milliseconds),
                                 ms(floor) + " two passes, one opening",
                                 varnel->milliseconds / floor, 1.2, n >= 10000));
    }
}

void StepRows::perFolder(const char* step, const char* label, double fixedOf(const Result&))
{
    const int smallest = sizes_.empty() ? 0 : *sizes_.begin();
    for (int n : sizes_) {
        const Result* base = at(step, smallest);
        const Result* varnel = at(step, n);
        if (n == smallest || !base || !varnel || !base->counters.count("limit_ms") ||
            !varnel->counters.count("limit_ms"))
            continue;
        const double perFolder = (varnel->milliseconds - fixedOf(*varnel)) * 1e3 / n;
        const double growth = perFolder / ((base->milliseconds - fixedOf(*base)) * 1e3 / smallest);
        const double limitGrowth =
            (varnel->counters.at("limit_ms") / n) / (base->counters.at("limit_ms") / smallest);
        Row row{label,
                grouped(n) + " vs " + grouped(smallest),
                format("%.2f µs, ", perFolder) + format("grew ×%.2f", growth),
                format("floor grew ×%.2f", limitGrowth),
                format("×%.2f", growth / limitGrowth),
                "linear: ≤ ×1.1"};
        row.met = growth / limitGrowth <= 1.1;
        rows_.push_back(row);
    }
}

// The same rows again, each way, beside Qt's two lists handed the same lists again.
void StepRows::refresh()
{
    const char* const ways[2] = {"to inactive", "to active"};
    twoWays("refresh/varnel", "refresh, the same rows again", ways, 1.5, nullptr);
}

// A block of half the rows moved: linear when the time per row moved stays about flat from
// one size to the next (removing the rows one at a time made it grow tenfold).
void StepRows::moveBlock()
{
    int previous = 0;
    for (int n : sizes_) {
        const Result* move = at("move/varnel", n);
        if (!move)
            continue;
        const double perRow = move->milliseconds * 1e3 / (n / 2.0);
        Row row{"move a block of half the rows",         grouped(n), ms(move->milliseconds),
                format("%.2f µs per row moved", perRow), "",         ""};
        if (const Result* before = previous ? at("move/varnel", previous) : nullptr)
            row.ratio = format("×%.2f per row vs ",
                               perRow / (before->milliseconds * 1e3 / (previous / 2.0))) +
                        grouped(previous);
        rows_.push_back(row);
        previous = n;
    }
}

// A step on the desktop, each way, beside Qt's two lists handed their new lists in the same
// iterations: its ratio, held to `bound` from 10,000 rows on (`countedAs`, when given, names
// the counter of rows the step changed). Where Qt's change fits in one
// frame, a second row holds Varnel's to two frames, from a million rows on.
void StepRows::twoWays(const char* step, const char* label, const char* const ways[2], double bound,
                       const char* countedAs)
{
    for (int n : sizes_) {
        const Result* varnel = at(step, n);
        if (!varnel)
            continue;
        const auto& c = varnel->counters;
        const char* keys[2] = {"deactivate", "activate"};
        for (int way = 0; way < 2; ++way) {
            const std::string key = keys[way];
            if (!c.count(key + "_ms") || !c.count(key + "_qt_ms"))
                continue;
            const double took = c.at(key + "_ms");
            const double qt = c.at(key + "_qt_ms");
            // The call into Varnel alone, without the views' part, which Qt's figure is
            // nearly all of.
            const std::string call =
                c.count(key + "_call_ms") ? " (call " + ms(c.at(key + "_call_ms")) + ")" : "";
            std::string size = grouped(n) + " rows";
            if (countedAs)
                size += " (" +
                        grouped(static_cast<long>(c.count(countedAs) ? c.at(countedAs) : 0)) + " " +
                        countedAs + ")";
            const std::string name = std::string(label) + ", " + ways[way];
            rows_.push_back(ratioRow(name, size, ms(took) + call,
                                     ms(qt) + " setStringList on both models", took / qt, bound,
                                     n >= 10000));
            if (n >= 1000000) {
                Row frames = ratioRow(name + ", in frames of 60 Hz", size,
                                      format("%.2f frames", took / kFrameMs),
                                      format("%.2f frames", qt / kFrameMs), took / kFrameMs, 2.0,
                                      qt < kFrameMs, " frames (Qt under one)");
                if (qt >= kFrameMs)
                    frames.target = "none: Qt's takes a frame or more";
                rows_.push_back(frames);
            }
        }
    }
}

void StepRows::moves()
{
    const char* const allWays[2] = {"Deactivate all", "Activate all"};
    const char* const ways[2] = {"to inactive", "to active"};
    twoWays("move-all/desktop", "move all rows", allWays, 2.0, "moved");
    twoWays("move-half/desktop", "move half the rows", ways, 2.0, "moved");
    twoWays("move-one/desktop", "move one row", ways, 2.0, "moved");
}

void StepRows::commit()
{
    for (int n : sizes_) {
        const Result* varnel = at("commit/varnel", n);
        if (!varnel)
            continue;
        const auto& c = varnel->counters;
        const long renames = static_cast<long>(c.count("renames") ? c.at("renames") : 0);
        for (const char* way : {"deactivate", "activate"}) {
            const std::string name = way;
            if (!c.count(name + "_ms") || !c.count(name + "_limit_ms"))
                continue;
            const double took = c.at(name + "_ms");
            const double floor = c.at(name + "_limit_ms");
            rows_.push_back(ratioRow("commit, " + name + " all",
                                     grouped(n) + " (" + grouped(renames) + " renames)", ms(took),
                                     ms(floor) + " = read once " + ms(c.at(name + "_read_ms")) +
                                         " + renameat2 " + ms(c.at(name + "_rename_ms")) +
                                         " + two passes " + ms(c.at(name + "_rescan_ms")),
                                     took / floor, 1.1, n >= 10000));
        }
    }
}

void StepRows::opening()
{
    for (int n : sizes_) {
        const Result* open = at("open/varnel", n);
        if (!open || !open->counters.count("limit_ms") || !open->counters.count("fixed_ms"))
            continue;
        const double floor = open->counters.at("limit_ms");
        const double fixed = open->counters.at("fixed_ms");
        rows_.push_back(ratioRow(
            "opening", grouped(n), ms(open->milliseconds),
            ms(floor) + " two passes + " + ms(fixed) + " opening over no folders",
            (open->milliseconds - fixed) / floor, 1.2, n >= 10000, " after the fixed cost"));
    }
}

void StepRows::walk()
{
    for (int n : sizes_) {
        const Result* walk = at("walk/r13host", n);
        if (!walk || !walk->counters.count("limit_ms"))
            continue;
        const double floor = walk->counters.at("limit_ms");
        const long modules =
            static_cast<long>(walk->counters.count("modules") ? walk->counters.at("modules") : 0);
        rows_.push_back(ratioRow(
            "host's start-up walk", grouped(n) + " (" + grouped(modules) + " module files)",
            ms(walk->milliseconds), ms(floor) + " one pass + fstatat per module file",
            walk->milliseconds / floor, 1.2, n >= 10000));
    }
}

void StepRows::memory()
{
    const Result* empty = at("memory/r13host", 0);
    for (int n : sizes_) {
        const Result* peak = at("memory/r13host", n);
        if (n == 0 || !peak || !empty)
            continue;
        const double peakKiB = peak->counters.at("peak_kib");
        const double emptyKiB = empty->counters.at("peak_kib");
        const double perFolder = (peakKiB - emptyKiB) / n;
        Row row{"memory",
                grouped(n),
                format("%.0f MiB peak", peakKiB / 1024),
                format("%.0f MiB with no folders", emptyKiB / 1024),
                format("%.2f KiB per folder", perFolder) + format(" (%.2f in all)", peakKiB / n),
                n >= 100000 ? "≤ 0.6 KiB" : "≤ 1 KiB"};
        row.met = perFolder <= (n >= 100000 ? 0.6 : 1.0);
        rows_.push_back(row);
    }
}

// A headless host started over a thousand module files and ended again, against loading each
// (walk, stat, dlopen, dlsym), keeping them open and closing them all.
void StepRows::modules()
{
    for (const char* kind : {"working", "failing"}) {
        const Result* start = find_(std::string("modules/") + kind);
        if (!start || !start->counters.count("limit_ms") || !start->counters.count("modules"))
            continue;
        const double floor = start->counters.at("limit_ms");
        rows_.push_back(
            ratioRow(std::string("start and end, ") + kind + " modules",
                     grouped(static_cast<long>(start->counters.at("modules"))) + " modules",
                     ms(start->milliseconds),
                     ms(floor) + " walk, stat, dlopen, dlsym, kept open, then closed",
                     start->milliseconds / floor, 1.5, true));
    }
}

} // namespace

bool TableReporter::printTable(std::FILE* out) const
{
    std::set<int> sizes;
    for (const auto& [name, result] : results_) {
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos &&
            name.find_first_not_of("0123456789", slash + 1) == std::string::npos)
            sizes.insert(std::stoi(name.substr(slash + 1)));
    }
    sizes.erase(0); // the empty tree only serves the memory step, beside the others
    StepRows steps(sizes, [this](const std::string& name) { return find(name); });
    steps.scan();
    steps.perFolder("scan/varnel", "scan per folder", [](const Result&) { return 0.0; });
    steps.refresh();
    steps.moveBlock();
    steps.moves();
    steps.commit();
    steps.opening();
    steps.perFolder("open/varnel", "opening per folder", [](const Result& r) {
        return r.counters.count("fixed_ms") ? r.counters.at("fixed_ms") : 0.0;
    });
    steps.walk();
    steps.memory();
    steps.modules();

    const std::vector<Row>& rows = steps.rows();
    bool allMet = !rows.empty();
    std::fprintf(out, "\n| step | folders | Varnel | reference | ratio | target | "
                      "|\n|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        allMet = allMet && row.met != 0;
        std::fprintf(out, "| %s | %s | %s | %s | %s | %s | %s |\n", row.step.c_str(),
                     row.size.c_str(), row.varnel.c_str(), row.reference.c_str(), row.ratio.c_str(),
                     row.target.c_str(),
                     row.met < 0 ? ""
                     : row.met   ? "met"
                                 : "MISSED");
    }
    return allMet;
}

} // namespace r13::bench
