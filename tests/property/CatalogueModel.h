#pragma once
// Varnel's catalogue and commit as the system's rules state them, written apart from the
// plug-in so that the two can be compared: which names are plug-in files and deactivated
// files, which folders a scan lists and in which list and order, what the staging moves
// make of the lists, and which renames a commit makes. It works on a Disk, not on the file
// system, so that a commit can be played ahead on a copy.
//
// The host's lister is the one source of order (its name order) and of faults: the model
// counts folder listings and rename attempts exactly as the plug-in makes them, so that a
// listing or a rename that the test makes fail is the same one in both.

#include "property/Disk.h"

#include <QStringList>

#include <set>
#include <vector>

namespace r13::test {

enum class FileKind { Neither, Plugin, Deactivated };

// The kind of a file name (bytes): its suffix, the text after its last '.', against the
// eight plug-in suffixes and the same with "_DEACT", letter case ignored as the host does.
FileKind classify(const NativePath& name);

// Counts host calls of one kind; the call numbered `failing` (from 1, over the whole run)
// fails. 0: none fails.
struct CallCount {
    long long done = 0;
    long long failing = 0;
    // Counts one call; false when it is the one that fails.
    bool next() { return ++done != failing; }
};

struct Catalogue {
    std::vector<NativePath> active;
    std::vector<NativePath> inactive;

    // The scan of both roots, in order, each folder listed twice (its sub-folders, then
    // its files); `listings` counts every listing.
    static Catalogue scan(const Disk& disk, const std::vector<NativePath>& roots,
                          CallCount& listings);

    // The selected indices of one list move to the end of the other, in order.
    void moveSelected(bool toActive, const std::set<size_t>& selected);
    void moveAll(bool toActive);

    // The rows a list view shows: each folder's own name.
    QStringList rows(bool activeList) const;
};

// What a commit met, for the run's coverage figures.
struct CommitTally {
    int renamed = 0;
    int refusedAsTaken = 0;  // the new name existed
    int refusedByFault = 0;  // the rename the test made fail
    int sparedVarnel = 0;    // qualifying files whose path holds "Varnel"
    int unlistedFolders = 0; // folders whose listing the test made fail
};

// Plays the commit of `lists` on `disk`: deactivation of every inactive folder, then
// reactivation of every active one, then nothing else (the rebuild reads only).
CommitTally playCommit(Disk& disk, const Catalogue& lists, CallCount& listings, CallCount& renames);

} // namespace r13::test
