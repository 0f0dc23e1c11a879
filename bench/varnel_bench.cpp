// Varnel's steps over large trees, each beside the floor it is measured against:
//   scan     RebuildLists (the rescan entry)      two plain reading passes over the tree
//   refresh  FillLists into the desktop's views,  two QStringListModels handed the same
//            the same rows again, each way        lists again (setStringList on both)
//   commit   a commit renaming every module file   one reading pass of every listed folder,
//            (deactivating, then activating)      a bare renameat2 loop over the same files
//                                                 and the scan's floor for the rescan
//   move     a block of half the rows moved to the other list (linear, or not)
//   move-all, move-half, move-one
//            all rows, a block of half the    two QStringListModels in the dialog's
//            rows, one row moved between the  views' sizes handed the lists after the
//            lists and back, on the desktop   change (setStringList on both)
//   open     the dialog opening to its first paint the scan's floor, after the opening's
//                                                 fixed cost (the same over no folders)
//   walk     r13host's start-up walk, headless,   one reading pass of every folder and an
//            --load-only Varnel                   fstatat per module file
//   memory   r13host's peak resident size with Varnel open, the median of five runs
// Times are wall-clock (the work is system calls and painting) and measured by hand
// around the step alone; the set-up between steps is not counted. Where a step is timed
// beside Qt's, the two take turns going first, so that neither always runs in the other's
// wake (its caches, the machine's moments).

#include "BenchConfig.h"
#include "PeakMemory.h"
#include "TwoPassWalk.h"
#include "VarnelSession.h"

#include "desktop/DialogWindow.h"
#include "headless/HeadlessFrontEnd.h"
#include "imaging/QtImageDecoder.h"
#include "varnel/VarnelFixture.h"

#include <QHBoxLayout>
#include <QListView>
#include <QStringListModel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <ftw.h>
#include <initializer_list>
#include <memory>
#include <set>
#include <stdio.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace r13::bench {

namespace {

using test::IDC_ACTIVE_LIST;
using test::IDC_INACTIVE_LIST;
using test::IDM_ACTIVATE_ALL;
using test::IDM_COMMIT;
using test::IDM_DEACTIVATE_ALL;
using test::IDM_RESCAN;
using Clock = std::chrono::steady_clock;

// Times one step of an iteration.
template <class Step>
void timed(benchmark::State& state, Step&& step)
{
    const auto started = Clock::now();
    step();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
}

std::string sized(const char* name, int folders)
{
    return std::string(name) + "/" + std::to_string(folders);
}

// A step timed in both directions: each figure's total over the iterations of one direction
// becomes its counter per iteration, "deactivate_<suffix>" and "activate_<suffix>".
struct PerWay {
    const char* suffix;
    const double* totals; // one per direction
};
void setPerWayCounters(benchmark::State& state, const int counted[2],
                       std::initializer_list<PerWay> figures)
{
    const char* ways[2] = {"deactivate", "activate"};
    for (int way = 0; way < 2; ++way) {
        if (counted[way] == 0)
            continue;
        for (const PerWay& figure : figures)
            state.counters[std::string(ways[way]) + "_" + figure.suffix] =
                figure.totals[way] * 1e3 / counted[way];
    }
}

benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* bench)
{
    return bench->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

// Varnel open on a tree; null (the benchmark skipped) when it did not open.
std::unique_ptr<VarnelSession> openVarnelOn(benchmark::State& state, const std::string& tree,
                                            VarnelSession::Kind kind)
{
    auto session = std::make_unique<VarnelSession>(tree, kind);
    if (!session->open()) {
        state.SkipWithError("Varnel did not open");
        return nullptr;
    }
    return session;
}

// ---------------------------------------------------------------------------------- scan

void scanLimit(benchmark::State& state, std::string tree)
{
    long entries = 0;
    for (auto _ : state)
        timed(state, [&] {
            entries = twoPassWalk(tree + "/startup/plugins") + twoPassWalk(tree + "/user/plugins");
        });
    state.counters["entries"] = static_cast<double>(entries);
}

// The floor is walked again before every rescan and reported beside it (limit_ms): this
// machine's speed drifts by a third within minutes, and a ratio of two figures taken at
// different times would show the drift, not the code.
double walkSeconds(const std::string& tree)
{
    const auto started = Clock::now();
    benchmark::DoNotOptimize(twoPassWalk(tree + "/startup/plugins") +
                             twoPassWalk(tree + "/user/plugins"));
    return std::chrono::duration<double>(Clock::now() - started).count();
}

void scanVarnel(benchmark::State& state, std::string tree, int folders)
{
    const std::unique_ptr<VarnelSession> opened =
        openVarnelOn(state, tree, VarnelSession::Kind::Headless);
    if (!opened)
        return;
    VarnelSession& session = *opened;
    double limit = 0;
    for (auto _ : state) {
        limit += walkSeconds(tree);
        timed(state, [&] { session.command(IDM_RESCAN); });
    }
    const int listed = session.rows(IDC_ACTIVE_LIST) + session.rows(IDC_INACTIVE_LIST);
    if (listed != folders)
        state.SkipWithError("the scan did not list every plug-in folder of the tree");
    state.counters["listed"] = listed;
    state.counters["limit_ms"] = limit * 1e3 / static_cast<double>(state.iterations());
}

// ------------------------------------------------------------------------------- refresh

// What a Qt user would write to show the dialog's two lists: two QStringListModels in two
// QListViews of the sizes of the dialog's two views, one line per row (uniform row sizes,
// as the dialog's views have). Every change hands both models their new lists,
//     active.setStringList(activeNames); inactive.setStringList(inactiveNames);
// and is timed until the event loop has painted both views. The lists are made before the
// timing starts: what is timed is Qt's own part, the hand-over and what the views do.
class QtLists {
public:
    QtLists(const DialogWindow& dialog, const QStringList& active, const QStringList& inactive)
    {
        auto* layout = new QHBoxLayout(&window_);
        const int32_t gadgets[2] = {IDC_ACTIVE_LIST, IDC_INACTIVE_LIST};
        for (int i = 0; i < 2; ++i) {
            views_[i] = new QListView;
            views_[i]->setUniformItemSizes(true);
            views_[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
            views_[i]->setModel(&models_[i]);
            views_[i]->setFixedSize(dialog.listView(gadgets[i])->size());
            layout->addWidget(views_[i]);
        }
        models_[0].setStringList(active);
        models_[1].setStringList(inactive);
        window_.show();
        waitForPaint(views_[0]->viewport());
        waitForPaint(views_[1]->viewport());
    }
    // The two lists after a move: `count` rows from `first` on leave list `from`, and the
    // other list gets them after its own rows, as Varnel's arrays do.
    struct Lists {
        QStringList names[2];
    };
    Lists moved(int from, int first, int count) const
    {
        Lists after;
        after.names[from] = models_[from].stringList();
        after.names[1 - from] = models_[1 - from].stringList();
        after.names[1 - from].append(after.names[from].mid(first, count));
        after.names[from].remove(first, count);
        return after;
    }
    // The change itself, timed by the caller.
    bool handOver(const Lists& lists)
    {
        ListPaints paints({views_[0], views_[1]});
        models_[0].setStringList(lists.names[0]);
        models_[1].setStringList(lists.names[1]);
        return paints.wait();
    }
    QStringList names(int list) const { return models_[list].stringList(); }

private:
    QWidget window_;
    QListView* views_[2] = {};
    QStringListModel models_[2];
};

// Qt's change and Varnel's, timed side by side: in turns, each goes first every other
// time. Adds each one's seconds; false when Qt's views were not painted.
template <class VarnelStep>
bool sideBySide(bool qtFirst, QtLists& qt, const QtLists::Lists& lists, double* qtSeconds,
                double* varnelSeconds, VarnelStep&& varnel)
{
    bool painted = true;
    const auto runQt = [&] {
        const auto started = Clock::now();
        painted = qt.handOver(lists);
        *qtSeconds += std::chrono::duration<double>(Clock::now() - started).count();
    };
    if (qtFirst)
        runQt();
    const auto started = Clock::now();
    varnel();
    *varnelSeconds += std::chrono::duration<double>(Clock::now() - started).count();
    if (!qtFirst)
        runQt();
    return painted;
}

// The texts of a list's rows in the host's model, in row order.
QStringList shownNames(VarnelSession& session, int32_t gadget)
{
    QStringList names;
    for (const ListViewModel::Row row : session.host().dialogs().top()->listView(gadget)->rows())
        names.append(row.text.toString());
    return names;
}

// The same rows again, each way: "Activate all" with nothing inactive moves nothing, and
// neither does "Deactivate all" with nothing active. What each costs is FillLists of every
// row, and the views showing and painting them. The first half of the iterations refresh
// the active list, the rest the inactive one (every row moved there first, untimed); Qt's
// two lists are handed the same lists again beside each refresh (qt_ms).
void refreshVarnel(benchmark::State& state, std::string tree, int folders)
{
    const std::unique_ptr<VarnelSession> opened =
        openVarnelOn(state, tree, VarnelSession::Kind::Desktop);
    if (!opened)
        return;
    VarnelSession& session = *opened;
    session.command(IDM_ACTIVATE_ALL);
    const QStringList all = shownNames(session, IDC_ACTIVE_LIST);
    QtLists qt(*session.window(), all, QStringList());
    const int32_t gadgets[2] = {IDC_ACTIVE_LIST, IDC_INACTIVE_LIST};
    const int64_t half = state.max_iterations / 2;
    double seconds[2] = {}, qtSeconds[2] = {}, callSeconds[2] = {};
    int counted[2] = {};
    bool painted = true;
    int64_t iteration = 0;
    for (auto _ : state) {
        const int way = iteration++ < half ? 1 : 0; // 1: the active list again
        QtLists::Lists lists;
        lists.names[way == 1 ? 0 : 1] = all;
        if (way == 0 && counted[0] == 0) {
            // Every row to the inactive list, on both sides, untimed.
            session.command(IDM_DEACTIVATE_ALL);
            painted = qt.handOver(lists) && painted;
        }
        const double before = seconds[way];
        painted = sideBySide(
                      counted[way] % 2 == 0, qt, lists, &qtSeconds[way], &seconds[way],
                      [&] { session.command(way == 1 ? IDM_ACTIVATE_ALL : IDM_DEACTIVATE_ALL); }) &&
                  painted;
        state.SetIterationTime(seconds[way] - before);
        callSeconds[way] += session.lastCallSeconds();
        ++counted[way];
        if (session.rows(gadgets[way == 1 ? 0 : 1]) != folders) {
            state.SkipWithError("the refreshed list does not hold every folder");
            return;
        }
    }
    if (!painted)
        state.SkipWithError("Qt's views were not painted");
    if (qt.names(0) != shownNames(session, IDC_ACTIVE_LIST) ||
        qt.names(1) != shownNames(session, IDC_INACTIVE_LIST))
        state.SkipWithError("Qt's lists do not show Varnel's rows");
    state.counters["rows"] = folders;
    setPerWayCounters(state, counted,
                      {{"ms", seconds}, {"qt_ms", qtSeconds}, {"call_ms", callSeconds}});
}

// ----------------------------------------------------------------------------- row moves

enum class Moved { All, Half, One };

// Rows moved between the lists on the desktop, the iterations alternating: to the inactive
// list, then back. All rows: "Deactivate all", then "Activate all", from every folder
// active. Half of the rows: a selected block of half the rows from the middle of the
// active list, then the same block from the end of the inactive list, where it went; one
// row the same way; both from the tree's own lists. Qt's two lists are handed their lists
// after the same change beside each move, in turns before and after it.
void moveRows(benchmark::State& state, std::string tree, int folders, Moved moved)
{
    const std::unique_ptr<VarnelSession> opened =
        openVarnelOn(state, tree, VarnelSession::Kind::Desktop);
    if (!opened)
        return;
    VarnelSession& session = *opened;
    if (moved == Moved::All)
        session.command(IDM_ACTIVATE_ALL);
    QtLists qt(*session.window(), shownNames(session, IDC_ACTIVE_LIST),
               shownNames(session, IDC_INACTIVE_LIST));
    const int32_t gadgets[2] = {IDC_ACTIVE_LIST, IDC_INACTIVE_LIST};
    double seconds[2] = {}, qtSeconds[2] = {}, callSeconds[2] = {};
    int counted[2] = {};
    int count = 0;
    bool painted = true;
    for (auto _ : state) {
        const int from = counted[0] > counted[1] ? 1 : 0; // 0: to the inactive list
        const int rows = session.rows(gadgets[from]);
        const int otherRows = session.rows(gadgets[1 - from]);
        int first = 0;
        count = moved == Moved::All ? rows : moved == Moved::Half ? folders / 2 : 1;
        if (moved == Moved::Half || moved == Moved::One)
            first = from == 0 ? (rows - count) / 2 : rows - count;
        int32_t command = from == 0 ? IDM_DEACTIVATE_ALL : IDM_ACTIVATE_ALL;
        if (moved != Moved::All) {
            std::set<int32_t> block;
            for (int32_t row = first; row < first + count; ++row)
                block.insert(row);
            session.host().dialogs().top()->listView(gadgets[from])->setSelectedIds(block);
            command = from == 0 ? test::IDM_DEACTIVATE_SELECTED : test::IDM_ACTIVATE_SELECTED;
        }
        const QtLists::Lists lists = qt.moved(from, first, count);
        const double before = seconds[from];
        painted = sideBySide(counted[from] % 2 == 0, qt, lists, &qtSeconds[from], &seconds[from],
                             [&] { session.command(command); }) &&
                  painted;
        state.SetIterationTime(seconds[from] - before);
        callSeconds[from] += session.lastCallSeconds();
        ++counted[from];
        if (count == 0 || session.rows(gadgets[from]) != rows - count ||
            session.rows(gadgets[1 - from]) != otherRows + count) {
            state.SkipWithError("the rows did not move");
            return;
        }
    }
    if (!painted)
        state.SkipWithError("Qt's views were not painted");
    if (qt.names(0) != shownNames(session, IDC_ACTIVE_LIST) ||
        qt.names(1) != shownNames(session, IDC_INACTIVE_LIST))
        state.SkipWithError("Qt's lists do not show Varnel's rows");
    state.counters["moved"] = count;
    setPerWayCounters(state, counted,
                      {{"ms", seconds}, {"qt_ms", qtSeconds}, {"call_ms", callSeconds}});
}

// --------------------------------------------------------------------------------- moves

// A block of the middle half of the active rows selected (a Shift-click range) and moved
// to the inactive list; each time, "activate all" puts them back first.
void moveBlock(benchmark::State& state, std::string tree)
{
    const std::unique_ptr<VarnelSession> opened =
        openVarnelOn(state, tree, VarnelSession::Kind::Headless);
    if (!opened)
        return;
    VarnelSession& session = *opened;
    int moved = 0;
    for (auto _ : state) {
        session.command(IDM_ACTIVATE_ALL);
        const int rows = session.rows(IDC_ACTIVE_LIST);
        std::set<int32_t> block;
        for (int32_t row = rows / 4; row < rows / 4 + rows / 2; ++row)
            block.insert(row);
        session.host().dialogs().top()->listView(IDC_ACTIVE_LIST)->setSelectedIds(block);
        timed(state, [&] { session.command(test::IDM_DEACTIVATE_SELECTED); });
        moved = session.rows(IDC_INACTIVE_LIST);
        if (moved != rows / 2) {
            state.SkipWithError("the block did not move");
            return;
        }
    }
    state.counters["moved"] = moved;
}

// -------------------------------------------------------------------------------- commit

// The commit changes its tree, so it runs on a copy of its own, made once per size. With
// R13_BENCH_COMMIT_IN_PLACE set it runs on the kept tree itself, for a disk that holds one
// tree of the largest size but not two (a tree of a million folders is twelve million
// files and folders): the tree's record goes first, so that the next run makes it anew.
class CommitTree {
public:
    CommitTree(const BenchConfig& config, int folders)
        : inPlace_(std::getenv("R13_BENCH_COMMIT_IN_PLACE") != nullptr),
          path_(inPlace_ ? config.trees.at(folders)
                         : config.scratch + "/commit-" + std::to_string(folders))
    {
        std::error_code ignored;
        if (inPlace_) {
            record_ = config.records.at(folders);
            std::filesystem::remove(path_ + "/tree.txt", ignored);
            return;
        }
        std::filesystem::remove_all(path_, ignored);
        std::string error;
        const TreeRecord& model = config.records.at(folders);
        if (!makeVarnelTree(path_, model.requestedFolders, model.seed, &record_, &error))
            error_ = error;
    }
    ~CommitTree()
    {
        std::error_code ignored;
        if (!inPlace_)
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    int moduleFiles() const { return record_.counts.pluginFiles + record_.counts.deactivatedFiles; }

private:
    bool inPlace_;
    std::string path_;
    TreeRecord record_;
    std::string error_;
};

CommitTree& commitTree(const BenchConfig& config, int folders)
{
    static std::map<int, std::unique_ptr<CommitTree>> trees;
    std::unique_ptr<CommitTree>& tree = trees[folders];
    if (!tree)
        tree = std::make_unique<CommitTree>(config, folders);
    return *tree;
}

// Varnel open, headless, on the size's commit tree; null (the benchmark skipped) when the
// tree could not be made or Varnel did not open.
std::unique_ptr<VarnelSession> openOnCommitTree(benchmark::State& state, CommitTree& tree)
{
    if (!tree.error().empty()) {
        state.SkipWithError(tree.error().c_str());
        return nullptr;
    }
    return openVarnelOn(state, tree.path(), VarnelSession::Kind::Headless);
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The module files of a tree, as the tree generator spells them, outside res and Varnel
// folders: the files a commit of every folder renames.
std::vector<std::string>* collected = nullptr;
int collectModule(const char* path, const struct stat*, int kind, struct FTW*)
{
    const std::string file = path;
    if (kind != FTW_F || file.find("/res/") != std::string::npos ||
        file.find("Varnel") != std::string::npos)
        return 0;
    static const std::vector<std::string> suffixes = moduleSuffixes();
    for (const std::string& suffix : suffixes) {
        if (endsWith(file, "." + suffix) || endsWith(file, "." + suffix + "_DEACT")) {
            collected->push_back(file);
            break;
        }
    }
    return 0;
}

// The floor under a commit that moves every folder one way: what any commit of this design
// must do. It reads every listed folder once (the folders that hold the module files), renames
// every module file with a bare renameat2(RENAME_NOREPLACE), and reads the tree twice for the
// rescan, as the scan's floor does.
class CommitFloor {
public:
    explicit CommitFloor(const std::string& tree) : tree_(tree)
    {
        std::vector<std::string> files;
        collected = &files;
        ::nftw(tree.c_str(), collectModule, 64, FTW_PHYS);
        collected = nullptr;
        std::set<std::string> seen;
        for (const std::string& file : files) {
            // Active and deactivated names of each file.
            if (endsWith(file, "_DEACT"))
                names_.emplace_back(file.substr(0, file.size() - 6), file);
            else
                names_.emplace_back(file, file + "_DEACT");
            const std::string folder = file.substr(0, file.rfind('/'));
            if (seen.insert(folder).second)
                folders_.push_back(folder);
        }
    }
    size_t files() const { return names_.size(); }

    struct Parts {
        double read = 0, rename = 0, rescan = 0;
        long refused = 0;
        double total() const { return read + rename + rescan; }
    };
    // The commit's floor, taking every file to its deactivated name or back to its active one.
    Parts commit(bool deactivate) const
    {
        Parts parts;
        auto started = Clock::now();
        benchmark::DoNotOptimize(readEachOnce(folders_));
        auto done = Clock::now();
        parts.read = std::chrono::duration<double>(done - started).count();
        started = done;
        parts.refused = renameAll(deactivate);
        done = Clock::now();
        parts.rename = std::chrono::duration<double>(done - started).count();
        started = done;
        benchmark::DoNotOptimize(twoPassWalk(tree_ + "/startup/plugins") +
                                 twoPassWalk(tree_ + "/user/plugins"));
        parts.rescan = std::chrono::duration<double>(Clock::now() - started).count();
        return parts;
    }
    // The renames alone, untimed: the tree put back as it was before the floor.
    long renameAll(bool deactivate) const
    {
        long refused = 0;
        for (const auto& [active, deactivated] : names_) {
            const std::string& source = deactivate ? active : deactivated;
            const std::string& target = deactivate ? deactivated : active;
            if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
                0)
                ++refused;
        }
        return refused;
    }

private:
    std::string tree_;
    std::vector<std::pair<std::string, std::string>> names_;
    std::vector<std::string> folders_;
};

// The iterations alternate: a commit that deactivates every folder, then one that activates
// them all again. Before each commit its floor moves the tree the same way and back, so
// both directions are measured beside their own floors, at the same moments.
void commitVarnel(benchmark::State& state, const BenchConfig* config, int folders)
{
    CommitTree& tree = commitTree(*config, folders);
    const std::unique_ptr<VarnelSession> opened = openOnCommitTree(state, tree);
    if (!opened)
        return;
    VarnelSession& session = *opened;
    session.command(IDM_ACTIVATE_ALL);
    session.answerYes();
    session.command(IDM_COMMIT);
    const CommitFloor floor(tree.path());
    bool deactivate = true;
    bool allMoved = true;
    long refused = 0;
    double seconds[2] = {}, floors[2] = {}, reads[2] = {}, renames[2] = {}, rescans[2] = {};
    int counted[2] = {};
    for (auto _ : state) {
        const int way = deactivate ? 0 : 1;
        const CommitFloor::Parts limit = floor.commit(deactivate);
        refused += limit.refused + floor.renameAll(!deactivate);
        session.command(deactivate ? IDM_DEACTIVATE_ALL : IDM_ACTIVATE_ALL);
        session.answerYes();
        const auto started = Clock::now();
        session.command(IDM_COMMIT);
        const double took = std::chrono::duration<double>(Clock::now() - started).count();
        state.SetIterationTime(took);
        // The rebuild reads the disk: every folder must now stand in the other list.
        allMoved =
            allMoved && session.rows(deactivate ? IDC_INACTIVE_LIST : IDC_ACTIVE_LIST) == folders;
        seconds[way] += took;
        floors[way] += limit.total();
        reads[way] += limit.read;
        renames[way] += limit.rename;
        rescans[way] += limit.rescan;
        ++counted[way];
        deactivate = !deactivate;
    }
    if (!allMoved)
        state.SkipWithError("a commit left folders unrenamed");
    if (refused != 0 || static_cast<int>(floor.files()) != tree.moduleFiles())
        state.SkipWithError("the floor's loop did not rename the tree's module files");
    state.counters["renames"] = static_cast<double>(floor.files());
    setPerWayCounters(state, counted,
                      {{"ms", seconds},
                       {"limit_ms", floors},
                       {"read_ms", reads},
                       {"rename_ms", renames},
                       {"rescan_ms", rescans}});
}

// ------------------------------------------------------------------------------- opening

// What the host's opening of the dialog costs whatever the tree (the window, its layout, its
// first paint): the opening over a tree of no plug-in folders, the median of five. One host
// runs at a time, so it is taken just before the host over the tree starts.
double fixedOpeningSeconds(const std::string& emptyTree)
{
    VarnelSession empty(emptyTree, VarnelSession::Kind::Desktop);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto started = Clock::now();
        if (!empty.open())
            return -1;
        times.push_back(std::chrono::duration<double>(Clock::now() - started).count());
        empty.close();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The opening over a tree, beside the scan's floor walked before each one, and beside the
// host's fixed cost of opening, measured in the same run.
void openVarnel(benchmark::State& state, std::string tree, std::string emptyTree)
{
    const double fixed = fixedOpeningSeconds(emptyTree);
    if (fixed < 0) {
        state.SkipWithError("Varnel did not open over the empty tree");
        return;
    }
    VarnelSession session(tree, VarnelSession::Kind::Desktop);
    double limit = 0;
    for (auto _ : state) {
        limit += walkSeconds(tree);
        bool opened = false;
        timed(state, [&] { opened = session.open(); });
        if (!opened) {
            state.SkipWithError("Varnel did not open");
            break;
        }
        session.close();
    }
    state.counters["limit_ms"] = limit * 1e3 / static_cast<double>(state.iterations());
    state.counters["fixed_ms"] = fixed * 1e3;
}

// ---------------------------------------------------------------------------------- walk

// Standard output goes to /dev/null while it lives: the walk writes a report line per module
// file, which the benchmark's own output has no room for. A write to /dev/null is still a
// system call, as a write to a pipe or a terminal is.
class OutputToNull {
public:
    OutputToNull()
    {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
    }
    ~OutputToNull()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
        }
    }
    OutputToNull(const OutputToNull&) = delete;
    OutputToNull& operator=(const OutputToNull&) = delete;

private:
    int saved_ = -1;
};

// Host::start over the tree, as r13host --headless --load-only Varnel starts: the walk over
// both plug-in roots, one report line per module file met, written to standard output and
// kept, the summary line, and Varnel's load (its dlopen and start requests); every other
// module file is only reported. Making the host and ending it are not timed; nor is
// anything Varnel does after its start (no dialog opens). The floor is walked just before
// each start.
void walkHost(benchmark::State& state, std::string tree)
{
    HostOptions options;
    options.headless = true;
    options.startupFolder = tree + "/startup";
    options.userFolder = tree + "/user";
    options.language = "en";
    options.loadOnly = {"Varnel"};
    options.echoConsole = true;
    double limit = 0;
    long modules = 0;
    size_t lines = 0;
    {
        const OutputToNull quiet;
        for (auto _ : state) {
            const auto walked = Clock::now();
            modules = moduleWalk(tree + "/startup/plugins") + moduleWalk(tree + "/user/plugins");
            limit += std::chrono::duration<double>(Clock::now() - walked).count();
            HeadlessFrontEnd frontEnd;
            Host host(options, frontEnd, makeQtImageDecoder());
            frontEnd.attach(host);
            timed(state, [&] { host.start(); });
            lines = 0;
            for (const QString& line : host.console().lines())
                lines += line.startsWith(QLatin1String("r13host: ")) ? 1 : 0;
        }
    }
    // A report line for every module file the floor stat'ed, and the summary (Varnel's own
    // lines are not the host's).
    if (lines != static_cast<size_t>(modules) + 1)
        state.SkipWithError("the walk did not report every module file of the tree");
    state.counters["modules"] = static_cast<double>(modules);
    state.counters["limit_ms"] = limit * 1e3 / static_cast<double>(state.iterations());
}

// -------------------------------------------------------------------------------- memory

// The peak of one run moves by a few hundred KiB from run to run (the host's and Qt's own
// allocations, not the tree's), which over 1,000 folders is a few tenths of a KiB per
// folder: the step runs the host several times and keeps the median.
constexpr int kPeakRuns = 5;

void peakMemory(benchmark::State& state, const BenchConfig* config, std::string tree)
{
    std::vector<long> peaks;
    for (auto _ : state) {
        peaks.clear();
        for (int run = 0; run < kPeakRuns; ++run) {
            PeakMemory peak;
            timed(state, [&] {
                peak = peakWithVarnelOpen(config->peakTool, config->hostExecutable, tree,
                                          config->scratch);
            });
            if (!peak.ok) {
                state.SkipWithError(peak.error.c_str());
                return;
            }
            peaks.push_back(static_cast<long>(peak.peakKiB));
        }
    }
    std::nth_element(peaks.begin(), peaks.begin() + kPeakRuns / 2, peaks.end());
    state.counters["peak_kib"] = static_cast<double>(peaks[kPeakRuns / 2]);
}

} // namespace

void registerVarnelBenchmarks(const BenchConfig& config)
{
    // The tree of no plug-in folders only serves the memory step, as what the host with
    // Varnel open costs before any folder.
    std::map<int, std::string> trees = config.trees;
    trees.erase(0);
    for (const auto& [folders, tree] : trees) {
        configure(
            benchmark::RegisterBenchmark(sized("scan/limit", folders).c_str(), scanLimit, tree));
        configure(benchmark::RegisterBenchmark(sized("scan/varnel", folders).c_str(), scanVarnel,
                                               tree, folders));
    }
    // Each repetition refreshes each list the same number of times, fewer at a million rows,
    // where one opening of the dialog outlasts every iteration.
    const auto turns = [](int folders) { return folders >= 1000000 ? 8 : 16; };
    for (const auto& [folders, tree] : trees)
        configure(benchmark::RegisterBenchmark(sized("refresh/varnel", folders).c_str(),
                                               refreshVarnel, tree, folders))
            ->Iterations(turns(folders));
    for (const auto& [folders, tree] : trees)
        configure(
            benchmark::RegisterBenchmark(sized("move/varnel", folders).c_str(), moveBlock, tree));
    const std::pair<const char*, Moved> moves[] = {
        {"move-all/desktop", Moved::All},
        {"move-half/desktop", Moved::Half},
        {"move-one/desktop", Moved::One},
    };
    for (const auto& [name, moved] : moves) {
        // Each repetition moves the rows there and back, as often as the refresh's turns.
        for (const auto& [folders, tree] : trees)
            configure(benchmark::RegisterBenchmark(sized(name, folders).c_str(), moveRows, tree,
                                                   folders, moved))
                ->Iterations(turns(folders));
    }
    for (const auto& [folders, tree] : trees) {
        // One deactivating and one activating commit per repetition.
        configure(benchmark::RegisterBenchmark(sized("commit/varnel", folders).c_str(),
                                               commitVarnel, &config, folders))
            ->Iterations(2);
    }
    for (const auto& [folders, tree] : trees)
        configure(
            benchmark::RegisterBenchmark(sized("walk/r13host", folders).c_str(), walkHost, tree));
    if (const auto empty = config.trees.find(0); empty != config.trees.end()) {
        for (const auto& [folders, tree] : trees)
            configure(benchmark::RegisterBenchmark(sized("open/varnel", folders).c_str(),
                                                   openVarnel, tree, empty->second));
    }
    for (const auto& [folders, tree] : config.trees) {
        benchmark::RegisterBenchmark(sized("memory/r13host", folders).c_str(), peakMemory, &config,
                                     tree)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

} // namespace r13::bench
