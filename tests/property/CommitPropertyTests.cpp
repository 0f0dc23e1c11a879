// The commit's promise over random trees, random staging and random faults: a file is
// renamed whole or not at all, nothing is ever overwritten or lost, and the lists shown
// afterwards are the disk's. SeedRun plays one seed.
//
// The suite runs kDefaultSeeds seeds and every seed of commit_seeds.txt. For more:
//   R13_PROPERTY_SEEDS=N [R13_PROPERTY_FIRST_SEED=S] property_tests
//   --gtest_filter='CommitProperty.*'
// A seed that fails is printed with its steps and the command line that runs it again.
// The test never writes commit_seeds.txt: it is read-only input, and a seed that caught
// a fault is added to it by hand, with the fault it caught, once the fault is mended.

#include "property/SeedRun.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

namespace r13::test {
namespace {

const long long kDefaultSeeds = 200;
const long long kDefaultFirstSeed = 1;
const int kMostFailingSeeds = 5; // then the run stops: the first ones tell enough
const char* const kSeedsFile = "tests/property/commit_seeds.txt";

NativePath seedsFile()
{
    return joinPath(sourceDir(), kSeedsFile);
}

// The seeds of the seeds file: one a line, '#' starts a comment.
std::vector<uint64_t> keptSeeds()
{
    std::vector<uint64_t> seeds;
    std::ifstream in(seedsFile());
    EXPECT_TRUE(in.good()) << "cannot read " << kSeedsFile;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        char* end = nullptr;
        const unsigned long long seed = std::strtoull(word.c_str(), &end, 10);
        EXPECT_TRUE(end && *end == '\0') << kSeedsFile << ": not a seed: " << word;
        seeds.push_back(seed);
    }
    return seeds;
}

// A word a POSIX shell reads back as it is: quoted when it holds anything but plain
// characters.
std::string shellWord(const std::string& word)
{
    static const char* const kPlain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789_-./=+:,";
    const bool plain = !word.empty() && word.find_first_not_of(kPlain) == std::string::npos;
    if (plain)
        return word;
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command line that plays one seed alone, from any working directory.
std::string rerunLine(uint64_t seed)
{
    return "R13_PROPERTY_FIRST_SEED=" + std::to_string(seed) +
           " R13_PROPERTY_SEEDS=1 QT_QPA_PLATFORM=offscreen " +
           shellWord(QCoreApplication::applicationFilePath().toStdString()) +
           " --gtest_filter=CommitProperty.RandomSeeds";
}

long long fromEnvironment(const char* name, long long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (!end || *end != '\0' || value < 0) {
        ADD_FAILURE() << name << " is not a number: " << text;
        return fallback;
    }
    return value;
}

// Runs the seeds; prints each that fails with its steps and the line that runs it alone.
void runSeeds(const std::vector<uint64_t>& seeds, Coverage& coverage)
{
    int failing = 0;
    for (uint64_t seed : seeds) {
        SeedRun run(seed, coverage);
        run.run();
        if (!run.failed())
            continue;
        std::cout << "[  SEED    ] " << seed << " failed after:\n";
        for (const std::string& step : run.steps())
            std::cout << "    " << step << "\n";
        std::cout << "  run it again: " << rerunLine(seed) << "\n";
        if (++failing == kMostFailingSeeds) {
            ADD_FAILURE() << "stopped after " << failing << " failing seeds";
            return;
        }
    }
}

TEST(CommitProperty, KeptSeeds)
{
    Coverage coverage;
    const std::vector<uint64_t> seeds = keptSeeds();
    runSeeds(seeds, coverage);
    EXPECT_EQ(coverage.seeds, static_cast<long long>(seeds.size()));
}

TEST(CommitProperty, RandomSeeds)
{
    const long long count = fromEnvironment("R13_PROPERTY_SEEDS", kDefaultSeeds);
    const long long first = fromEnvironment("R13_PROPERTY_FIRST_SEED", kDefaultFirstSeed);
    std::vector<uint64_t> seeds;
    for (long long i = 0; i < count; ++i)
        seeds.push_back(static_cast<uint64_t>(first + i));
    Coverage coverage;
    runSeeds(seeds, coverage);

    std::cout << "[  SEEDS   ] " << coverage.seeds << " seeds from " << first << ": "
              << coverage.commits << " commits (" << coverage.declined << " answered No), "
              << coverage.renamed << " renames, " << coverage.refusedAsTaken
              << " refused as the name was taken, " << coverage.refusedByFault
              << " refused by a fault, " << coverage.sparedVarnel << " spared for \"Varnel\", "
              << coverage.unlistedInCommit << " folders unlisted in a commit, "
              << coverage.failedScanListings << " failed scan listings, " << coverage.mutations
              << " folders replaced or removed, " << coverage.mixedFolders
              << " mixed folders committed; roots: " << coverage.sameRoots << " the same, "
              << coverage.varnelRoot << " under \"Varnel\", " << coverage.missingRoot
              << " missing\n";
    // A run of the default size reaches every case the generator aims at.
    if (count >= kDefaultSeeds && !HasFailure()) {
        const std::pair<const char*, long long> reached[] = {
            {"a commit answered No", coverage.declined},
            {"a rename", coverage.renamed},
            {"a rename refused as the name was taken", coverage.refusedAsTaken},
            {"a rename refused by a fault", coverage.refusedByFault},
            {"a file spared for \"Varnel\"", coverage.sparedVarnel},
            {"a folder unlisted in a commit", coverage.unlistedInCommit},
            {"a failed scan listing", coverage.failedScanListings},
            {"a folder replaced or removed", coverage.mutations},
            {"a mixed folder committed", coverage.mixedFolders},
            {"roots that are the same", coverage.sameRoots},
            {"a root under \"Varnel\"", coverage.varnelRoot},
            {"a missing root", coverage.missingRoot},
        };
        for (const auto& [what, times] : reached)
            EXPECT_GT(times, 0) << "no seed reached " << what;
    }
}

} // namespace
} // namespace r13::test
