#pragma once
// The real host core with the headless front-end, in the test's own process, on a
// TestTree. Tests may wrap table entries before start().

#include "core/console/HostObserver.h"
#include "core/host/Host.h"
#include "headless/HeadlessFrontEnd.h"
#include "support/TestTree.h"

#include <memory>
#include <optional>
#include <vector>

namespace r13::test {

// What the host showed the user outside its dialogs, in order, through its observer.
struct SeenByUser : HostObserver {
    std::vector<QString> boxes;
    std::vector<NativePath> opened;

    // The text of the last box shown; empty when none was.
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back(); }

    void boxShown(const QString& text, int32_t, int32_t) override { boxes.push_back(text); }
    void fileOpened(const NativePath& path) override { opened.push_back(path); }
};

class HostHarness {
public:
    explicit HostHarness(const TestTree& tree, QStringList loadOnly = {}, QString language = "en",
                         bool echoConsole = true);
    explicit HostHarness(const HostOptions& options);

    // The options a harness on `tree` runs with, for a test to change before it starts one.
    static HostOptions optionsFor(const TestTree& tree);
    ~HostHarness();

    Host& host() { return *host_; }
    R13HostTable& table() { return host_->table(); }
    void start() { host_->start(); }
    void shutdown() { host_->shutdown(); }

    QStringList lines() const { return host_->console().lines(); }
    bool printed(const QString& line) const { return host_->console().printed(line); }
    // Lines printed from `from` on (an index into lines()).
    QStringList linesFrom(int from) const { return lines().mid(from); }

    // The record of a module the host tried to load, by its file name; null when none.
    const ModuleRecord* record(const char* fileName) const;
    // Every module file the host's load report names, in the order met, read back from its
    // report lines ("r13host: WORD: PATH", then " (DETAILS)" when there are any): the host
    // keeps nothing else of a file it did not try to load. A path is taken up to the first
    // " (", so test trees give their module files names without one.
    struct ReportedFile {
        ModuleRecord::Outcome outcome;
        QString path;
    };
    std::vector<ReportedFile> reportedFiles() const;
    // The outcome of any module file the host met, by its file name.
    std::optional<ModuleRecord::Outcome> outcome(const char* fileName) const;

    // Every box and opened file since the harness was made.
    const SeenByUser& seen() const { return seen_; }

private:
    SeenByUser seen_;
    HeadlessFrontEnd frontEnd_;
    std::unique_ptr<Host> host_;
};

} // namespace r13::test
