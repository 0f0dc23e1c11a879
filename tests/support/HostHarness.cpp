#include "support/HostHarness.h"

#include "imaging/QtImageDecoder.h"

namespace r13::test {

HostHarness::HostHarness(const TestTree& tree, QStringList loadOnly, QString language,
                         bool echoConsole)
{
    HostOptions options;
    options.headless = true;
    options.startupFolder = tree.startup();
    options.userFolder = tree.user();
    options.loadOnly = std::move(loadOnly);
    options.language = std::move(language);
    options.echoConsole = echoConsole;
    host_ = std::make_unique<Host>(options, frontEnd_, makeQtImageDecoder());
    frontEnd_.attach(*host_);
}

HostHarness::~HostHarness() = default;

const ModuleRecord* HostHarness::record(const char* fileName) const
{
    for (const auto& record : host_->modules().records()) {
        if (lastElement(record->path) == fileName)
            return record.get();
    }
    return nullptr;
}

} // namespace r13::test
