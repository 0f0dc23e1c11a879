#pragma once
// Random plug-in trees, the same for the same seed: nested and mixed folders, "res" and
// "Varnel" folders at any depth, names with several dots, upper-case suffixes, names that
// are not UTF-8 or lie outside the BMP, a plug-in file beside its own deactivated name,
// files that are no plug-ins, and no two files with the same contents.

#include "core/common/NativePath.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace r13::test {

// Numbers from the engine's raw output, not from the standard distributions, whose
// results differ between standard libraries: a seed must give the same run everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}

    size_t below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(engine_() % bound); }
    bool percent(unsigned chance) { return below(100) < chance; }
    template <class T>
    const T& pick(const std::vector<T>& items)
    {
        return items[below(items.size())];
    }

private:
    std::mt19937_64 engine_;
};

class TreeMaker {
public:
    TreeMaker(Random& random, uint64_t seed) : random_(random), seed_(seed) {}

    // Fills `folder` (made if missing) with random files and up to `depth` levels of
    // random sub-folders. `looseFiles` false: no files directly in it unless by chance.
    void grow(const NativePath& folder, int depth, bool looseFiles = true);
    // Writes a file at `path` with contents that no other file of the run has.
    void writeUnique(const NativePath& path);

    // A random name for a file or a folder.
    NativePath fileName();
    NativePath folderName();

private:
    void addFiles(const NativePath& folder, size_t count);

    Random& random_;
    uint64_t seed_;
    long long written_ = 0;
};

} // namespace r13::test
