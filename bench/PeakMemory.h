#pragma once
// The peak resident size of an r13host process, as the kernel counts it (ru_maxrss of the
// finished process), taken through the small peak_rss tool so that the benchmark's own
// size does not count.

#include <string>
#include <vector>

namespace r13::bench {

struct PeakMemory {
    bool ok = false;
    long peakKiB = 0;
    std::string error; // why the run failed, when it did
};

// Runs r13host on the desktop front-end, drawn off screen, over `tree` with Varnel alone
// loaded, opens Varnel, lets it paint, and quits.
PeakMemory peakWithVarnelOpen(const std::string& peakTool, const std::string& hostExecutable,
                              const std::string& tree, const std::string& scratch);

} // namespace r13::bench
