#pragma once
// One seed of the commit's property test: a random plug-in tree under both roots, Varnel's
// dialog in the host core, and a few rounds of what a user does (select rows and press the
// move buttons or their menu entries, move all, rescan), each ending in a commit answered
// Yes or No. Before a commit a folder may be removed or give its place to a file or to
// another folder, and one folder listing or one rename may fail. After every commit the
// run checks the promise on the disk, that the disk is what the catalogue rules make of
// it, and that both lists show the disk as those rules classify it; after every other
// step, that the lists are what the staging rules make of them.

#include "property/CatalogueModel.h"
#include "property/Disk.h"
#include "property/RandomTree.h"
#include "varnel/VarnelFixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace r13::test {

// What the seeds of one run met, so that a run can show that it reached every case.
struct Coverage {
    long long seeds = 0;
    long long commits = 0;
    long long declined = 0;
    long long renamed = 0;
    long long refusedAsTaken = 0;
    long long refusedByFault = 0;
    long long sparedVarnel = 0;
    long long unlistedInCommit = 0;
    long long failedScanListings = 0;
    long long mutations = 0;
    long long sameRoots = 0;
    long long varnelRoot = 0;
    long long missingRoot = 0;
    long long mixedFolders = 0; // listed folders holding both kinds when a commit began
};

class SeedRun {
public:
    SeedRun(uint64_t seed, Coverage& coverage);

    // Plays the seed; every check that fails is a test failure naming the seed.
    void run();

    bool failed() const;
    // What the run did, one line a step, to show with a failure.
    const std::vector<std::string>& steps() const { return steps_; }

private:
    NativePath base() const { return tree_.base(); }
    void setUp();
    void installVarnel();
    void rebuildWith(const std::string& what, const std::function<void()>& action);
    void expectRows(const std::string& after);
    void stage();
    void moveSelected(bool toActive);
    void mutate();
    void commit();
    void countMixedFolders(const Disk& disk);

    const uint64_t seed_;
    Random random_;
    TestTree tree_;
    VarnelHarness varnel_{tree_, false}; // Varnel is linked in by installVarnel()
    TreeMaker maker_;
    Coverage& coverage_;
    NativePath varnelFolder_;
    std::vector<NativePath> roots_;
    Catalogue model_; // the lists as the rules make them
    Disk disk_;       // the disk as the run last read it or changed it
    std::vector<std::string> steps_;
    int failuresAtStart_ = 0;
};

} // namespace r13::test
