// r13bench [--trees DIR [--sizes "N N ..."]] [Google Benchmark flags]
//
// Runs r13host's and Varnel's benchmarks and prints the table of Varnel's steps against
// their floors. DIR holds the trees scripts/bench.sh makes, one folder per size named by
// its number of plug-in folders (--sizes picks some of them); without it only the host's
// own benchmarks run.

#include "BenchConfig.h"
#include "TableReporter.h"

#include "support/TestTree.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

r13::bench::BenchConfig configFrom(const std::string& trees, const std::set<int>& sizes)
{
    r13::bench::BenchConfig config;
    config.hostExecutable = r13::test::hostExecutable();
    config.peakTool = R13_PEAK_TOOL;
    config.scratch = trees + "/scratch";
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(trees, failure)) {
        const std::string name = entry.path().filename().string();
        r13::bench::TreeRecord record;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos ||
            (!sizes.empty() && sizes.count(std::stoi(name)) == 0) ||
            !r13::bench::readTreeRecord(entry.path().string(), &record))
            continue;
        config.trees[std::stoi(name)] = entry.path().string();
        config.records[std::stoi(name)] = record;
    }
    std::filesystem::remove_all(config.scratch, failure);
    std::filesystem::create_directories(config.scratch, failure);
    return config;
}

} // namespace

int main(int argc, char** argv)
{
    std::string trees;
    std::set<int> sizes; // empty: every tree found
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--trees" && i + 1 < argc) {
            trees = argv[++i];
        } else if (std::string(argv[i]) == "--sizes" && i + 1 < argc) {
            std::istringstream list(argv[++i]);
            for (int size = 0; list >> size;)
                sizes.insert(size);
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(arguments.size());
    // The desktop front-end draws off screen unless told otherwise: a benchmark needs no display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Windows repaint as soon as asked, not at the platform's next frame: the figures are the
    // work a step costs, not where in a frame it happened to end.
    ::setenv("QT_QPA_UPDATE_IDLE_TIME", "0", 0);
    QApplication application(count, arguments.data());
    benchmark::Initialize(&count, arguments.data());

    r13::bench::BenchConfig config;
    if (!trees.empty()) {
        config = configFrom(trees, sizes);
        if (config.trees.empty()) {
            std::fprintf(stderr, "r13bench: no benchmark trees in %s\n", trees.c_str());
            return 1;
        }
        r13::bench::registerVarnelBenchmarks(config);
    }
    r13::bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!trees.empty()) {
        const bool met = reporter.printTable(stdout);
        std::printf("\n%s\n",
                    met ? "Every target is met." : "Some targets are MISSED (see the table).");
        std::error_code ignored;
        std::filesystem::remove_all(config.scratch, ignored);
    }
    return 0;
}
