#pragma once
// Google Benchmark's console output, and at the end the table of Varnel's steps against
// their floors and targets, in Markdown so that docs/performance.md can take it as it is.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace r13::bench {

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints the table of what ran; false when a target was missed or nothing ran.
    bool printTable(std::FILE* out) const;

    // One step as it ran: the median's time and its counters.
    struct Result {
        double milliseconds = 0;
        std::map<std::string, double> counters;
    };

private:
    const Result* find(const std::string& name) const;

    std::map<std::string, Result> results_;
};

} // namespace r13::bench
