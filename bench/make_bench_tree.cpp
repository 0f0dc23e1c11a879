// Writes a plug-in tree for the benchmarks, or for trying Varnel on a large installation:
//
//   make_bench_tree [--reuse] [--seed N] FOLDERS DIR
//
// DIR/startup/plugins and DIR/user/plugins get FOLDERS plug-in folders; the staged Varnel
// goes into DIR/startup/plugins/Varnel. DIR/tree.txt, written last, records what the tree
// holds: a tree without it is incomplete. r13host runs on it with
//   r13host --startup DIR/startup --user DIR/user --load-only Varnel
// (the tree's module files are empty, so loading them would only print failures).
// With --reuse, a finished tree already in DIR made the same way is kept (its Varnel
// replaced by the one just built), and any other content of DIR is removed first.

#include "BenchTree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    uint64_t seed = r13::bench::DEFAULT_SEED;
    bool reuse = false;
    int argument = 1;
    for (; argument < argc; ++argument) {
        const std::string option = argv[argument];
        if (option == "--reuse")
            reuse = true;
        else if (option == "--seed" && argument + 1 < argc)
            seed = std::strtoull(argv[++argument], nullptr, 10);
        else
            break;
    }
    if (argc - argument != 2) {
        std::fprintf(stderr, "usage: make_bench_tree [--reuse] [--seed N] FOLDERS DIR\n");
        return 2;
    }
    const int folders = std::atoi(argv[argument]);
    const std::string base = argv[argument + 1];
    if (folders < 0) {
        std::fprintf(stderr, "make_bench_tree: FOLDERS must be a number of folders\n");
        return 2;
    }
    std::error_code failure;
    r13::bench::TreeRecord record;
    if (reuse) {
        if (r13::bench::readTreeRecord(base, &record) && record.seed == seed &&
            record.requestedFolders == folders &&
            record.generatorVersion == r13::bench::GENERATOR_VERSION) {
            std::string error;
            if (!r13::bench::installStagedVarnel(base, &error)) {
                std::fprintf(stderr, "make_bench_tree: %s\n", error.c_str());
                return 1;
            }
            std::printf("%s: kept, %d plug-in folders, Varnel as just built\n", base.c_str(),
                        record.counts.pluginFolders);
            return 0;
        }
        std::filesystem::remove_all(base, failure);
    }
    if (std::filesystem::exists(base, failure) && !std::filesystem::is_empty(base, failure)) {
        std::fprintf(stderr, "make_bench_tree: %s exists and is not empty\n", base.c_str());
        return 1;
    }
    std::string error;
    if (!r13::bench::makeVarnelTree(base, folders, seed, &record, &error)) {
        std::fprintf(stderr, "make_bench_tree: %s\n", error.c_str());
        return 1;
    }
    const r13::bench::TreeCounts& counts = record.counts;
    std::printf("%s: %d plug-in folders (%d active, %d inactive), %d files, %d folders\n",
                base.c_str(), counts.pluginFolders, counts.activeFolders, counts.inactiveFolders,
                counts.files, counts.folders);
    return 0;
}
