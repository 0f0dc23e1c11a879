/*
 * Plays one seed: builds random trees, opens the dialog, then runs rounds of staging steps, each
 * ending in a commit. Each action is carried out twice, on the model and through the dialog, and
 * the two must agree on lists, disk and host calls. `model_` holds the lists as they should be
 * shown, and `disk_` the last snapshot, which is read again whenever the tree may have changed.
 * Choices come from one random sequence, so an added, dropped or reordered draw changes what
 * existing seeds play.
 */
#include "property/SeedRun.h"

#include "property/TableFaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <ftw.h>
#include <unistd.h>

namespace r13::test {

namespace {

// Counts the failed results of the running test, so it can only be called inside one. Many seeds
// share a test, which is why run() notes the count at its start and failed() looks for a rise.
int failureCount()
{
    const ::testing::TestResult* result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

std::vector<std::string> texts(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& text : list)
        out.push_back(text.toStdString());
    return out;
}

// Returning 0 lets nftw go on; any other value ends the walk at the first entry that cannot be
// removed.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path) == 0 ? 0 : -1;
}

// FTW_DEPTH visits a folder after its contents, since only an empty folder can be removed.
// FTW_PHYS treats a link as an entry of its own, so what it points to stays.
void removeAll(const NativePath& path)
{
    ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Indents every line but the first; the caller's message brings the indent for that one.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n  ") + line;
    return text;
}

} // namespace

SeedRun::SeedRun(uint64_t seed, Coverage& coverage)
    : seed_(seed), random_(seed), maker_(random_, seed), coverage_(coverage)
{
}

bool SeedRun::failed() const
{
    return failureCount() > failuresAtStart_;
}

void SeedRun::run()
{
    SCOPED_TRACE("seed " + std::to_string(seed_));
    failuresAtStart_ = failureCount();
    ++coverage_.seeds;
    setUp();
    if (failed())
        return;
    // An ASSERT inside the lambda leaves only the lambda, so the loop condition below is what
    // stops a run whose dialog did not open.
    rebuildWith("open the dialog", [&] { ASSERT_NE(varnel_.open(), nullptr); });
    // One to four rounds of up to five steps each. A round without steps commits the lists as they
    // stand.
    const size_t rounds = 1 + random_.below(4);
    for (size_t round = 0; round < rounds && !failed(); ++round) {
        const size_t steps = random_.below(6);
        for (size_t step = 0; step < steps && !failed(); ++step)
            stage();
        if (failed())
            return;
        // Comes after staging and before the commit, so that in about a quarter of the rounds the
        // commit works from lists older than the disk.
        if (random_.percent(25))
            mutate();
        commit();
    }
}

// The roots, the trees under them and the host, with the lister and the rename wrapped.
void SeedRun::setUp()
{
    const NativePath startupRoot = tree_.startupPlugins();
    varnelFolder_ = varnel_.varnelFolder;
    // The link must exist before the tree grows: grow() may draw the name "Varnel" and skips names
    // already there, while symlink fails on them.
    installVarnel();
    varnel_.options.loadOnly = QStringList({"Varnel"}); // none of the random files is a module
    // The chance adds 0 or 1, so the tree is 3 or 4 levels deep at most.
    maker_.grow(startupRoot, 3 + random_.percent(25), random_.percent(30));
    // Of 100 draws, 76 give two ordinary roots, and 8 each give the same root twice, a root under
    // "Varnel" and a missing root.
    const size_t roots = random_.below(100);
    NativePath userFolder = tree_.user();
    if (roots < 76) {
        maker_.grow(tree_.userPlugins(), 3 + random_.percent(25), random_.percent(30));
    } else {
        if (roots < 84) {
            userFolder = tree_.startup(); // both roots name one folder
            ++coverage_.sameRoots;
        } else if (roots < 92) {
            userFolder = joinPath(base(), "Varnel home"); // nothing below it is renamed
            TestTree::makeFolder(userFolder);
            maker_.grow(joinPath(userFolder, "plugins"), 3, true);
            ++coverage_.varnelRoot;
        } else {
            userFolder = joinPath(base(), "nobody"); // a root that does not exist
            ++coverage_.missingRoot;
        }
        maker_.grow(tree_.userPlugins(), 1); // outside both roots: never touched
    }
    varnel_.options.userFolder = userFolder;
    roots_ = {startupRoot, joinPath(userFolder, "plugins")};
    // An empty snapshot with only its base set, used to shorten the paths in the step text.
    Disk names;
    names.base = base();
    steps_.push_back("roots " + names.shown(roots_[0]) + " and " + names.shown(roots_[1]));
    TableFaults::install(varnel_.table());
    varnel_.start();
    // Read last, when both trees and the link are in place. The link is one file entry here, so
    // the installed files behind it are not part of the comparisons.
    disk_ = Disk::read(base());
}

// Varnel as the fixture installs it, once for the whole run; each seed's start-up root
// links to it. Removing a folder costs far more than making it on some file systems,
// and a seed's tree is made and removed for every seed.
void SeedRun::installVarnel()
{
    // Function statics are set up on the first call only, so later seeds just add their link. The
    // call below is qualified because the plain name would find this member function.
    static TestTree installed;
    static const NativePath folder = r13::test::installVarnel(installed);
    ASSERT_EQ(::symlink(folder.c_str(), varnelFolder_.c_str()), 0);
}

// An action that makes the plug-in scan both roots (opening, rescan), perhaps with one
// of its listings failing; the lists must then be the model's scan of the disk.
void SeedRun::rebuildWith(const std::string& what, const std::function<void()>& action)
{
    // A dry scan without faults counts the listings, so that the failing one can be drawn among
    // those that really happen. The model then scans again with that fault, as a failure may
    // change what follows.
    const Disk& disk = disk_;
    const long long before = TableFaults::listings();
    CallCount dry{before, 0};
    Catalogue::scan(disk, roots_, dry);
    const long long listings = dry.done - before;
    const long long failing = listings > 0 && random_.percent(15)
                                  ? 1 + static_cast<long long>(random_.below(listings))
                                  : 0;
    // Call numbers run on over the whole run, so the drawn number is added to the count so far:
    // with 40 listings done, failing the 5th means call 45. 0 stands for no fault.
    CallCount model{before, failing ? before + failing : 0};
    model_ = Catalogue::scan(disk, roots_, model);
    steps_.push_back(what + (failing ? ", listing " + std::to_string(failing) + " of " +
                                           std::to_string(listings) + " fails"
                                     : ""));
    coverage_.failedScanListings += failing ? 1 : 0;

    // Armed for this action alone; setting it back to 0 keeps the fault away from later steps.
    TableFaults::failListing(model.failing);
    action();
    TableFaults::failListing(0);
    EXPECT_EQ(TableFaults::listings(), model.done) << "the scan did not list each folder twice";
    expectRows(what);
}

void SeedRun::expectRows(const std::string& after)
{
    for (const bool active : {true, false}) {
        const int32_t list = active ? IDC_ACTIVE_LIST : IDC_INACTIVE_LIST;
        const QStringList shown = varnel_.rows(list);
        EXPECT_EQ(texts(shown), texts(model_.rows(active)))
            << (active ? "active" : "inactive") << " list after: " << after;
        // The IDs must be 0, 1, 2 and so on, without gaps, in both lists after every step.
        std::vector<int32_t> indices;
        for (int32_t i = 0; i < shown.size(); ++i)
            indices.push_back(i);
        EXPECT_EQ(varnel_.ids(list), indices)
            << "row IDs are not the array indices after: " << after;
    }
}

// Of 100 draws, 32 activate and 32 deactivate a selection, 12 activate all, 12 deactivate all and
// 12 rescan. A rescan replaces the model's lists by a fresh scan, so earlier staging is dropped.
void SeedRun::stage()
{
    const size_t what = random_.below(100);
    if (what < 64) {
        moveSelected(what < 32);
    } else if (what < 88) {
        const bool toActive = what < 76;
        model_.moveAll(toActive);
        varnel_.send(toActive ? IDM_ACTIVATE_ALL : IDM_DEACTIVATE_ALL);
        steps_.push_back(toActive ? "activate all" : "deactivate all");
        expectRows(steps_.back());
    } else {
        rebuildWith("rescan", [&] { varnel_.send(IDM_RESCAN); });
    }
}

void SeedRun::moveSelected(bool toActive)
{
    // Rows are taken from the list they leave: activating selects in the inactive list,
    // deactivating in the active one.
    DialogModel* dialog = varnel_.dialog();
    ListViewModel* view =
        dialog ? dialog->listView(toActive ? IDC_INACTIVE_LIST : IDC_ACTIVE_LIST) : nullptr;
    ASSERT_NE(view, nullptr);
    // The model takes row positions and the view takes row IDs, so both are gathered, and before
    // the command is sent, since that changes the rows.
    std::set<size_t> positions;
    // 0 selects all rows, 1 none, and 2 to 9 each row with even chance. An empty selection is sent
    // as well and must leave both lists as they are.
    const size_t pattern = random_.below(10);
    for (size_t row = 0; row < static_cast<size_t>(view->rowCount()); ++row) {
        if (pattern == 0 || (pattern > 1 && random_.percent(50))) // all, none, or some
            positions.insert(row);
    }
    std::set<int32_t> ids;
    std::string shown;
    for (size_t row : positions) {
        ids.insert(view->rows()[row].id);
        shown += " " + std::to_string(row);
    }
    view->setSelectedIds(ids);
    const bool button = random_.percent(50);
    const int32_t gadget = toActive ? (button ? IDC_ACTIVATE_SELECTED : IDM_ACTIVATE_SELECTED)
                                    : (button ? IDC_DEACTIVATE_SELECTED : IDM_DEACTIVATE_SELECTED);
    model_.moveSelected(toActive, positions);
    varnel_.send(gadget);
    steps_.push_back(std::string(toActive ? "activate" : "deactivate") + " rows {" + shown +
                     " } (" + (button ? "button" : "menu") + ")");
    expectRows(steps_.back());
}

// A folder is removed, or a file or another folder takes its place, after the scan.
void SeedRun::mutate()
{
    const Disk disk = disk_;
    // Spares the link to the plug-in under test and every folder above it, as removing one would
    // take the link along. A listed path that is no folder on disk is left out too.
    const auto movable = [&](const NativePath& folder) {
        return disk.folders.count(folder) && folder != varnelFolder_ &&
               !isBelow(folder, varnelFolder_) && !isBelow(varnelFolder_, folder);
    };
    std::vector<NativePath> candidates;
    for (const NativePath& folder : disk.folders) {
        for (const NativePath& root : roots_) {
            if ((folder == root || isBelow(folder, root)) && movable(folder)) {
                candidates.push_back(folder);
                // Ends at the first root that matches, so a folder is entered once even when both
                // roots are the same.
                break;
            }
        }
    }
    // Folders in the lists are the ones the commit will visit, so they are preferred, at 70 in
    // 100.
    std::vector<NativePath> listed;
    for (const std::vector<NativePath>* list : {&model_.active, &model_.inactive}) {
        for (const NativePath& folder : *list) {
            if (movable(folder))
                listed.push_back(folder);
        }
    }
    if (candidates.empty())
        return;
    const NativePath target =
        !listed.empty() && random_.percent(70) ? random_.pick(listed) : random_.pick(candidates);
    // A folder below the target goes when the target is removed, and one above it cannot be moved
    // into itself, so neither can take its place.
    std::vector<NativePath> others;
    for (const NativePath& folder : candidates) {
        if (folder != target && !isBelow(folder, target) && !isBelow(target, folder))
            others.push_back(folder);
    }
    ++coverage_.mutations;
    const size_t kind = random_.below(4);
    // The path must be free in every case: writeUnique refuses an existing file, and a rename onto
    // a folder needs that folder to be empty.
    removeAll(target);
    if (kind == 0) {
        steps_.push_back("remove folder " + disk.shown(target));
    } else if (kind == 1) {
        maker_.writeUnique(target);
        steps_.push_back("replace folder " + disk.shown(target) + " by a file");
    } else if (kind == 2 || others.empty()) {
        maker_.grow(target, 1);
        steps_.push_back("replace folder " + disk.shown(target) + " by a new folder");
    } else {
        // The moved folder leaves its old path missing, so one step can upset two listed folders.
        // Its files keep their contents, which stay unique.
        const NativePath other = random_.pick(others);
        ASSERT_EQ(::rename(other.c_str(), target.c_str()), 0) << disk.shown(other);
        steps_.push_back("replace folder " + disk.shown(target) + " by " + disk.shown(other));
    }
    // Only the snapshot is renewed; `model_` keeps the lists from before the change, as the dialog
    // does.
    disk_ = Disk::read(base());
}

void SeedRun::commit()
{
    const Disk before = disk_;
    const bool button = random_.percent(50);
    const int32_t gadget = button ? IDC_COMMIT : IDM_COMMIT;
    const long long listingsBefore = TableFaults::listings();
    const long long renamesBefore = TableFaults::renames();

    if (random_.percent(15)) {
        steps_.push_back(std::string("commit (") + (button ? "button" : "menu") + "), No");
        ++coverage_.declined;
        // The answer is queued before the command is sent; an empty queue afterwards shows that
        // the question was asked.
        varnel_.answer(false);
        varnel_.send(gadget);
        EXPECT_TRUE(varnel_.host().boxes().scriptedAnswers().empty())
            << "the commit did not ask its question";
        disk_ = Disk::read(base());
        const std::vector<std::string> changed = differences(before, disk_);
        EXPECT_TRUE(changed.empty())
            << "a commit answered No changed the disk:\n  " << joined(changed);
        EXPECT_EQ(TableFaults::listings(), listingsBefore) << "a commit answered No listed folders";
        EXPECT_EQ(TableFaults::renames(), renamesBefore) << "a commit answered No renamed";
        // `model_` was not touched, so this checks that No leaves the staged lists in place.
        expectRows("a commit answered No");
        return;
    }

    // How many listings and renames the commit makes, to pick the one that fails.
    Disk dry = before;
    CallCount dryListings{listingsBefore, 0}, dryRenames{renamesBefore, 0};
    playCommit(dry, model_, dryListings, dryRenames);
    const long long passes = dryListings.done - listingsBefore;
    const long long attempts = dryRenames.done - renamesBefore;
    // Numbers are drawn from 1 to the dry run's count. The rename below is drawn apart from the
    // listing, and a failed listing may hide files, so the commit can end before reaching that
    // rename; then none is refused.
    const long long failingListing =
        passes > 0 && random_.percent(20) ? 1 + static_cast<long long>(random_.below(passes)) : 0;
    const long long failingRename = attempts > 0 && random_.percent(30)
                                        ? 1 + static_cast<long long>(random_.below(attempts))
                                        : 0;
    std::string step = std::string("commit (") + (button ? "button" : "menu") + "), Yes";
    if (failingListing)
        step += ", listing " + std::to_string(failingListing) + " of " + std::to_string(passes) +
                " fails";
    if (failingRename)
        step += ", rename " + std::to_string(failingRename) + " of " + std::to_string(attempts) +
                " refused";
    steps_.push_back(step);
    // Has to run before `model_` is scanned again below, while it still holds the lists being
    // committed.
    countMixedFolders(before);

    Disk expected = before;
    CallCount listings{listingsBefore, failingListing ? listingsBefore + failingListing : 0};
    CallCount renames{renamesBefore, failingRename ? renamesBefore + failingRename : 0};
    // Played on the copy with the same faults the host is about to get, so `expected` also shows
    // what a partly refused commit leaves.
    const CommitTally tally = playCommit(expected, model_, listings, renames);

    TableFaults::failListing(listings.failing);
    TableFaults::failRename(renames.failing);
    varnel_.answer(true);
    varnel_.send(gadget);
    TableFaults::failListing(0);
    TableFaults::failRename(0);
    EXPECT_TRUE(varnel_.host().boxes().scriptedAnswers().empty())
        << "the commit did not ask its question";

    disk_ = Disk::read(base());
    const Disk& after = disk_;
    // This check does not depend on the model, so it would still catch a lost file if model and
    // plug-in were wrong alike. The comparison after it also finds files that should have been
    // renamed and were not.
    expectCommitPromise(before, after);
    const std::vector<std::string> wrong = differences(expected, after);
    EXPECT_TRUE(wrong.empty()) << "the disk is not what the commit should have made of it:\n  "
                               << joined(wrong);
    // Refused attempts count too, so a rename tried twice or not at all shows here even when the
    // disk comes out right.
    EXPECT_EQ(TableFaults::renames(), renames.done) << "renames asked of the host";

    // The lists are rebuilt from the disk as it now is.
    CallCount rebuild{listings.done, 0};
    // The plug-in scans again while handling the same command, so this count goes on from where
    // the played commit stopped.
    model_ = Catalogue::scan(after, roots_, rebuild);
    EXPECT_EQ(TableFaults::listings(), rebuild.done) << "listings of the commit and its rebuild";
    expectRows("the commit");

    ++coverage_.commits;
    coverage_.renamed += tally.renamed;
    coverage_.refusedAsTaken += tally.refusedAsTaken;
    coverage_.refusedByFault += tally.refusedByFault;
    coverage_.sparedVarnel += tally.sparedVarnel;
    coverage_.unlistedInCommit += tally.unlistedFolders;
}

// Counts a folder once for each place it has in the lists. One that has since gone from the disk
// lists no entries and adds nothing.
void SeedRun::countMixedFolders(const Disk& disk)
{
    for (const std::vector<NativePath>* list : {&model_.active, &model_.inactive}) {
        for (const NativePath& folder : *list) {
            bool plugin = false, deactivated = false;
            for (const Disk::Entry& entry : disk.list(folder)) {
                plugin |= !entry.isFolder && classify(entry.name) == FileKind::Plugin;
                deactivated |= !entry.isFolder && classify(entry.name) == FileKind::Deactivated;
            }
            coverage_.mixedFolders += plugin && deactivated ? 1 : 0;
        }
    }
}

} // namespace r13::test
