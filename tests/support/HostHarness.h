#pragma once
// The real host core with the headless front-end, in the test's own process, on a
// TestTree. Tests may wrap table entries before start().

#include "core/Host.h"
#include "headless/HeadlessFrontEnd.h"
#include "support/TestTree.h"

#include <memory>

namespace r13::test {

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

    const QStringList& lines() const { return host_->console().lines(); }
    bool printed(const QString& line) const { return lines().contains(line); }
    // Lines printed from `from` on (an index into lines()).
    QStringList linesFrom(int from) const { return lines().mid(from); }

    const ModuleRecord* record(const char* fileName) const;

private:
    HeadlessFrontEnd frontEnd_;
    std::unique_ptr<Host> host_;
};

} // namespace r13::test
