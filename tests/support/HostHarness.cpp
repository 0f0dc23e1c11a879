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
    frontEnd_.attach(*host_);
    host_->setObserver(&seen_);
}

HostHarness::~HostHarness() = default;

const ModuleRecord* HostHarness::record(const char* fileName) const
{
    for (const ModuleRecord& record : host_->modules().records()) {
        if (lastElement(record.path) == fileName)
            return &record;
    }
    return nullptr;
}

std::optional<ModuleRecord::Outcome> HostHarness::outcome(const char* fileName) const
{
    const ModuleLoader& modules = host_->modules();
    for (size_t i = 0; i < modules.moduleFileCount(); ++i) {
        if (lastElement(modules.moduleFilePath(i)) == fileName)
            return modules.moduleFileOutcome(i);
    }
    return std::nullopt;
}

} // namespace r13::test
