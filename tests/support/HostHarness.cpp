/*
 * Builds a host on a test tree with the headless front-end and an observer that records what it
 * shows; starting it is left to the test.
 */
#include "support/HostHarness.h"

#include "imaging/QtImageDecoder.h"

namespace r13::test {

HostOptions HostHarness::optionsFor(const TestTree& tree)
{
    HostOptions options;
    options.headless = true;
    options.startupFolder = tree.startup();
    options.userFolder = tree.user();
    options.language = "en";
    return options;
}

HostHarness::HostHarness(const TestTree& tree, QStringList loadOnly, QString language,
                         bool echoConsole)
    : HostHarness([&] {
          HostOptions options = optionsFor(tree);
          options.loadOnly = std::move(loadOnly);
          options.language = std::move(language);
          options.echoConsole = echoConsole;
          return options;
      }())
{
}

HostHarness::HostHarness(const HostOptions& options)
    : host_(std::make_unique<Host>(options, frontEnd_, makeQtImageDecoder()))
{
    // The front-end and the observer are declared before host_, so they exist before the host and
    // outlive it.
    frontEnd_.attach(*host_);
    host_->setObserver(&seen_);
}

HostHarness::~HostHarness() = default;

const ModuleRecord* HostHarness::record(const char* fileName) const
{
    for (const auto& record : host_->modules().records()) {
        // Only the last path element is compared, so of two records with the same file name the
        // first one is returned.
        if (lastElement(record->path) == fileName)
            return record.get();
    }
    return nullptr;
}

} // namespace r13::test
