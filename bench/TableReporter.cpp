#include "TableReporter.h"

#include <cstdio>
#include <set>
#include <string>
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
        Result& result = results_[run.run_name.function_name];
        if (!aggregate && result.milliseconds != 0)
            continue;
        result.milliseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        for (const auto& [name, counter] : run.counters)
            result.counters[name] = counter.value;
    }
}

const TableReporter::Result* TableReporter::find(const std::string& name) const
{
    const auto it = results_.find(name);
    return it == results_.end() ? nullptr : &it->second;
}

namespace {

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
    int met = -1; // -1: no target at this size
};


} // namespace

bool TableReporter::printTable(std::FILE* out) const
{
    std::set<int> sizes;
    for (const auto& [name, result] : results_) {
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos && name.find_first_not_of("0123456789", slash + 1) == std::string::npos)
            sizes.insert(std::stoi(name.substr(slash + 1)));
    }
    sizes.erase(0); // the empty tree only serves the memory step, beside the others
    auto at = [&](const char* step, int folders) { return find(std::string(step) + "/" + std::to_string(folders)); };
    std::vector<Row> rows;

    for (int n : sizes) {
        const Result* varnel = at("scan/varnel", n);
        const Result* limit = at("scan/limit", n);
        if (!varnel || !limit)
            continue;
        const double floor = limitOf(varnel->counters, limit->milliseconds);
        const double ratio = varnel->milliseconds / floor;
        Row row{"scan", grouped(n), ms(varnel->milliseconds), ms(floor) + " two passes",
                format("%.2f", ratio), n >= 10000 ? "≤ 1.5" : ""};
        if (n >= 10000)
            row.met = ratio <= 1.5;
        rows.push_back(row);
    }
    // Linear: per folder, the scan grows no faster than reading the folders does (both are
    // taken side by side, so the machine's drift cancels; the floor itself grows a little
    // with the tree, as the kernel's caches fill).
    const int smallest = sizes.empty() ? 0 : *sizes.begin();
    for (int n : sizes) {
        const Result* base = at("scan/varnel", smallest);
        const Result* varnel = at("scan/varnel", n);
        const Result* baseLimit = at("scan/limit", smallest);
        const Result* limit = at("scan/limit", n);
        if (n == smallest || !base || !varnel || !baseLimit || !limit)
            continue;
        const double perFolder = varnel->milliseconds * 1e3 / n;
        const double growth = perFolder / (base->milliseconds * 1e3 / smallest);
        const double limitGrowth = (limitOf(varnel->counters, limit->milliseconds) / n)
                                   / (limitOf(base->counters, baseLimit->milliseconds) / smallest);
        Row row{"scan per folder", grouped(n) + " vs " + grouped(smallest),
                format("%.2f µs, ", perFolder) + format("grew ×%.2f", growth), format("floor grew ×%.2f", limitGrowth),
                format("×%.2f", growth / limitGrowth), "linear: ≤ ×1.25"};
        row.met = growth / limitGrowth <= 1.25;
        rows.push_back(row);
    }
    for (int n : sizes) {
        const Result* varnel = at("refresh/varnel", n);
        if (!varnel || varnel->counters.count("qt_ms") == 0)
            continue;
        const double qt = varnel->counters.at("qt_ms");
        const double ratio = varnel->milliseconds / qt;
        Row row{"refresh", grouped(n) + " rows", ms(varnel->milliseconds), ms(qt) + " QStringListModel",
                format("%.2f", ratio), "≤ 1.5"};
        row.met = ratio <= 1.5;
        rows.push_back(row);
    }
    // A block of half the rows moved: linear when the time per row moved stays about flat
    // from one size to the next (removing the rows one at a time made it grow tenfold).
    int previous = 0;
    for (int n : sizes) {
        const Result* move = at("move/varnel", n);
        if (!move)
            continue;
        const double perRow = move->milliseconds * 1e3 / (n / 2.0);
        Row row{"move a block of half the rows", grouped(n), ms(move->milliseconds),
                format("%.2f µs per row moved", perRow), "", ""};
        if (const Result* before = previous ? at("move/varnel", previous) : nullptr)
            row.ratio = format("×%.2f per row vs ", perRow / (before->milliseconds * 1e3 / (previous / 2.0)))
                        + grouped(previous);
        rows.push_back(row);
        previous = n;
    }
    for (int n : sizes) {
        const Result* varnel = at("commit/varnel", n);
        const Result* loop = at("commit/rename_loop", n);
        const Result* scan = at("scan/varnel", n);
        if (!varnel || !loop || !scan)
            continue;
        const long renames = static_cast<long>(loop->counters.count("renames") ? loop->counters.at("renames") : 0);
        // What the commit costs beyond the scan it ends with, against the bare renames.
        const double ratio = (varnel->milliseconds - scan->milliseconds) / loop->milliseconds;
        Row row{"commit", grouped(n) + " (" + grouped(renames) + " renames)", ms(varnel->milliseconds),
                ms(loop->milliseconds) + " renameat2 + " + ms(scan->milliseconds) + " scan",
                format("%.2f", ratio), "≤ 1.2 after the scan"};
        row.met = ratio <= 1.2;
        rows.push_back(row);
        // Reading each listed folder once, which the commit does before it renames, has no
        // counterpart in the loop.
        if (const Result* unchanged = at("commit/unchanged", n)) {
            const double reading = unchanged->milliseconds - scan->milliseconds;
            rows.push_back(Row{"commit, nothing to rename", grouped(n), ms(unchanged->milliseconds),
                               ms(scan->milliseconds) + " scan", format("reading the folders: %.0f ms", reading)
                                   + format(" = %.2f × the loop", reading / loop->milliseconds),
                               ""});
        }
    }
    for (int n : sizes) {
        const Result* open = at("open/varnel", n);
        const Result* limit = at("scan/limit", n);
        if (!open || !limit)
            continue;
        const double floor = limitOf(open->counters, limit->milliseconds);
        const double ratio = (open->milliseconds - 50) / floor;
        Row row{"opening", grouped(n), ms(open->milliseconds), ms(floor) + " scan limit",
                format("%.2f", ratio), "≤ 1.5 after 50 ms"};
        row.met = ratio <= 1.5;
        rows.push_back(row);
    }
    const Result* empty = at("memory/r13host", 0);
    for (int n : sizes) {
        const Result* peak = at("memory/r13host", n);
        if (n == 0 || !peak || !empty)
            continue;
        const double peakKiB = peak->counters.at("peak_kib");
        const double emptyKiB = empty->counters.at("peak_kib");
        const double perFolder = (peakKiB - emptyKiB) / n;
        Row row{"memory", grouped(n), format("%.0f MiB peak", peakKiB / 1024),
                format("%.0f MiB with no folders", emptyKiB / 1024),
                format("%.2f KiB per folder", perFolder) + format(" (%.2f in all)", peakKiB / n), "≤ 1 KiB"};
        row.met = perFolder <= 1.0;
        rows.push_back(row);
    }

    bool allMet = !rows.empty();
    std::fprintf(out, "\n| step | folders | Varnel | reference | ratio | target | |\n|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        allMet = allMet && row.met != 0;
        std::fprintf(out, "| %s | %s | %s | %s | %s | %s | %s |\n", row.step.c_str(), row.size.c_str(),
                     row.varnel.c_str(), row.reference.c_str(), row.ratio.c_str(), row.target.c_str(),
                     row.met < 0 ? "" : row.met ? "met" : "MISSED");
    }
    return allMet;
}

} // namespace r13::bench
