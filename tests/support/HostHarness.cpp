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
    for (const ModuleRecord& record : host_->modules().records()) {
        if (lastElement(record.path) == fileName)
            return &record;
    }
    return nullptr;
}

std::vector<HostHarness::ReportedFile> HostHarness::reportedFiles() const
{
    using Outcome = ModuleRecord::Outcome;
    const Outcome outcomes[] = {Outcome::Loaded,  Outcome::NotNative,   Outcome::NoMain,
                                Outcome::Refused, Outcome::StartFailed, Outcome::NotLoadable,
                                Outcome::Skipped, Outcome::Duplicate};
    std::vector<ReportedFile> files;
    for (const QString& line : lines()) {
        for (const Outcome outcome : outcomes) {
            const QString start = QStringLiteral("r13host: %1: ")
                                      .arg(QLatin1String(ModuleRecord::outcomeWord(outcome)));
            if (!line.startsWith(start))
                continue;
            const QString rest = line.mid(start.size());
            const qsizetype details = rest.indexOf(QLatin1String(" ("));
            files.push_back({outcome, details < 0 ? rest : rest.left(details)});
            break;
        }
    }
    return files;
}

std::optional<ModuleRecord::Outcome> HostHarness::outcome(const char* fileName) const
{
    const QString name = QLatin1Char('/') + QString::fromUtf8(fileName);
    for (const ReportedFile& file : reportedFiles()) {
        if (file.path.endsWith(name))
            return file.outcome;
    }
    return std::nullopt;
}

} // namespace r13::test
