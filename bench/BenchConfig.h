#pragma once
// What the benchmark run works on: the trees that scripts/bench.sh made, by size, and a
// scratch folder for the trees a benchmark changes.

#include "BenchTree.h"

#include <map>
#include <string>

namespace r13::bench {

struct BenchConfig {
    std::map<int, std::string> trees; // plug-in folders -> tree folder
    std::map<int, TreeRecord> records;
    std::string scratch;
    std::string hostExecutable;
    std::string peakTool; // peak_rss
};

// Registers the scan, refresh, commit, opening and memory benchmarks for the trees.
void registerVarnelBenchmarks(const BenchConfig& config);

} // namespace r13::bench
