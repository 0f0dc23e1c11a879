#pragma once
// Plug-in trees of a chosen size, the same for the same seed on every machine: a start-up
// folder and a writable start-up folder, each with its plugins root, holding plug-in
// folders as studios keep them (loose, grouped in vendor folders, now and then one inside
// another), each with about ten files of mixed kinds and a res folder.

#include <cstdint>
#include <string>
#include <vector>

namespace r13::bench {

struct TreeCounts {
    int pluginFolders = 0;   // folders that directly hold a plug-in or deactivated file
    int activeFolders = 0;   // of those, holding plug-in files
    int inactiveFolders = 0; // holding deactivated files
    int pluginFiles = 0;     // plug-in files, which a deactivation renames
    int deactivatedFiles = 0;
    int files = 0;   // every file written
    int folders = 0; // every folder written, res folders and roots included
};

// Writes `base`/startup/plugins and `base`/user/plugins with `pluginFolders` plug-in folders
// chosen by `seed`. `base` must not exist yet or be empty. False, with `error` set, when a
// file or folder cannot be made.
bool makeBenchTree(const std::string& base, int pluginFolders, uint64_t seed, TreeCounts* counts,
                   std::string* error);

// The plug-in suffixes the trees' module files carry (each may also carry "_DEACT").
std::vector<std::string> moduleSuffixes();

const uint64_t DEFAULT_SEED = 13000;
// Bumped whenever the same seed would give another tree, so that kept trees are made anew.
const int GENERATOR_VERSION = 2;

// A finished tree's record, base/tree.txt: how it was made and what it holds.
struct TreeRecord {
    int generatorVersion = GENERATOR_VERSION;
    uint64_t seed = DEFAULT_SEED;
    int requestedFolders = 0;
    TreeCounts counts;
};
// makeBenchTree, then the staged Varnel copied into base/startup/plugins/Varnel, then the
// record: a tree ready for r13host.
bool makeVarnelTree(const std::string& base, int pluginFolders, uint64_t seed, TreeRecord* record,
                    std::string* error);

// Puts the staged Varnel into base/startup/plugins/Varnel in place of the one there, so that
// a kept tree runs the module just built.
bool installStagedVarnel(const std::string& base, std::string* error);

bool writeTreeRecord(const std::string& base, const TreeRecord& record, std::string* error);
// False when there is no record (the tree is missing or was not finished) or it is unreadable.
bool readTreeRecord(const std::string& base, TreeRecord* record);

} // namespace r13::bench
