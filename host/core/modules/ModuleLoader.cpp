#include "core/modules/ModuleLoader.h"

#include "core/console/Console.h"
#include "core/files/DirectoryLister.h"
#include "core/files/FileOps.h"
#include "core/files/FollowedLinks.h"
#include "core/files/HeldFolders.h"
#include "core/modules/CommandRegistry.h"
#include "core/modules/DialogHolder.h"
#include "core/modules/ModuleCalls.h"
#include "core/resources/ResourceSet.h"
#include "core/startup/HostOptions.h"

#include <QString>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13 {

namespace {

// Kinds a host of another platform or language loads; this host only names them. Lower
// case: the suffix test ignores ASCII letter case.
constexpr std::string_view kForeignKinds[] = {"cof", "cob", "pyp", "pype", "pypv", "dylib", "cdl"};
constexpr std::string_view kNativeKind[] = {"cdl64"};

// The suffix of the last element, without its '.'; empty when it has none.
std::string_view suffixOf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

// Whether the path's suffix is one of `kinds`, ASCII letter case ignored. The walk asks this
// for every file of the tree, so an ASCII suffix is compared in place, byte by byte; one with
// a byte outside ASCII (rare) goes to checkSuffix, whose Unicode case folding the host's
// suffix tests follow.
template <size_t N>
bool hasKind(std::string_view path, const std::string_view (&kinds)[N])
{
    const std::string_view suffix = suffixOf(path);
    const bool ascii = std::all_of(suffix.begin(), suffix.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    for (const std::string_view kind : kinds) {
        if (!ascii) {
            if (checkSuffix(path,
                            QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size()))))
                return true;
            continue;
        }
        if (suffix.size() != kind.size())
            continue;
        size_t i = 0;
        while (i < suffix.size() &&
               (suffix[i] >= 'A' && suffix[i] <= 'Z' ? suffix[i] | 0x20 : suffix[i]) == kind[i])
            ++i;
        if (i == suffix.size())
            return true;
    }
    return false;
}

// Stats a file of the folder being listed by its name in that folder, which its lister
// holds open: one name for the kernel to look up, not every element of a long path. The
// whole path decides where the folder is not held, or the name is not found in it.
bool statInListedFolder(const NativePath& path, struct stat* file)
{
    std::string_view name;
    const int folder = HeldFolders::ofThisThread().parentOf(path, &name);
    // The name is the end of `path`, so it ends in the string's own '\0'.
    if (folder >= 0 && ::fstatat(folder, path.c_str() + (path.size() - name.size()), file, 0) == 0)
        return true;
    return statPath(path, file);
}

QString baseName(std::string_view name)
{
    return pathToText(clearSuffix(NativePath(name)));
}

} // namespace

ModuleLoader::~ModuleLoader()
{
    unloadAll();
}

bool ModuleLoader::isNativeKind(std::string_view path)
{
    return hasKind(path, kNativeKind);
}

bool ModuleLoader::isForeignKind(std::string_view path)
{
    return hasKind(path, kForeignKinds);
}

void ModuleLoader::loadAll()
{
    // When both roots are one folder, its files are met twice and loaded once. The walk over
    // both is one discovery: a folder is entered through one link at most (FollowedLinks).
    // The report's lines are held and written in one go (Console::hold).
    struct Held {
        Console& console;
        explicit Held(Console& c) : console(c) { console.hold(); }
        ~Held() { console.release(); }
    } held(console_);
    {
        const FollowedLinks::Scope links;
        scanFolder(options_.startupPluginRoot());
        scanFolder(options_.userPluginRoot());
        calls_.noteLinksNotFollowed(links);
    }

    const int loaded = tally_.loaded;
    console_.print(QStringLiteral("r13host: %1 loaded, %2 failed, %3 not loadable by this host")
                       .arg(loaded == 1 ? QStringLiteral("1 module")
                                        : QStringLiteral("%1 modules").arg(loaded))
                       .arg(tally_.failed)
                       .arg(tally_.foreign));
}

void ModuleLoader::scanFolder(const NativePath& root)
{
    // Depth first, each folder entered at once where the lister yields it, as a recursive
    // walk would, but on a stack of our own. The folders on the stack share one path, each
    // a prefix of the next, so a deep tree costs memory in its depth, not its square.
    struct Level {
        size_t pathLength; // of `folder` while this level is listed
        DirectoryLister lister;
    };
    std::vector<Level> levels;
    NativePath folder = root;
    auto enter = [&] {
        Level level{folder.size(), DirectoryLister()};
        if (level.lister.init(folder))
            levels.push_back(std::move(level));
    };
    enter();
    // Below the root a path is the root without its trailing '/'s, then a '/' before each
    // element, as joinPath joins them; it is built in place.
    const size_t rootEnd = root.find_last_not_of('/');
    if (!levels.empty())
        levels.back().pathLength = rootEnd == NativePath::npos ? 0 : rootEnd + 1;
    while (!levels.empty()) {
        Level& level = levels.back();
        folder.resize(level.pathLength);
        if (!level.lister.next()) {
            levels.pop_back();
            continue;
        }
        const std::string_view name = level.lister.nameView();
        if (level.lister.isDir()) {
            if (name != "res") {
                folder += '/';
                folder += name;
                enter(); // may move `level`; it is not used again in this round
            }
        } else {
            consider(folder, name);
        }
    }
}

void ModuleLoader::consider(const NativePath& folder, std::string_view name)
{
    const bool native = isNativeKind(name);
    if (!native && !isForeignKind(name))
        return;
    NativePath path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += '/';
    path += name;
    ModuleRecord::Outcome outcome = ModuleRecord::Outcome::NotLoadable;

    struct stat file {};
    const bool exists = statInListedFolder(path, &file);
    QString detail;
    if (!native) {
        outcome = ModuleRecord::Outcome::NotLoadable;
    } else if (!exists || !S_ISREG(file.st_mode)) {
        // dlopen would wait for ever on a named pipe, and read a device without end.
        outcome = ModuleRecord::Outcome::NotNative;
        detail = exists ? QStringLiteral("not a regular file")
                        : QString::fromLocal8Bit(std::strerror(errno));
    } else if (!seenFiles_.insert(file.st_dev, file.st_ino)) {
        outcome = ModuleRecord::Outcome::Duplicate;
        // Resolved only here: a large tree has tens of thousands of module files, and
        // realpath reads every link on the way.
        const NativePath resolved = realPath(path);
        detail = QStringLiteral("the same file as %1")
                     .arg(pathToText(resolved.empty() ? path : resolved));
    } else if (!options_.loadOnly.isEmpty() && !options_.loadOnly.contains(baseName(name))) {
        outcome = ModuleRecord::Outcome::Skipped;
        detail = QStringLiteral("not in --load-only");
    } else {
        // Kept before it loads, so that what it registers during its start finds its record.
        records_.emplace_back();
        ModuleRecord& record = records_.back();
        record.path = path;
        // Loading runs the module's own code (its constructors, then its requests): what the
        // walk printed so far goes out first.
        console_.writeHeld();
        load(record);
        outcome = record.outcome;
        report(outcome, path, record.detail, record.milliseconds);
        return;
    }
    report(outcome, path, detail, 0);
}

int32_t ModuleLoader::request(ModuleRecord& record, int32_t request, void* p1, void* p2, void* p3)
{
    return calls_.run(&record, [&] { return record.main(request, p1, p2, p3); });
}

void ModuleLoader::load(ModuleRecord& record)
{
    record.crashName = record.displayPath().toUtf8(); // only a module that runs can crash
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto finish = [&](ModuleRecord::Outcome outcome, const QString& detail) {
        record.outcome = outcome;
        record.detail = detail;
        record.milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    };

    NativePath loadPath = record.path;
    if (loadPath.size() >= PATH_MAX) {
        record.libraryFile = openPath(record.path, O_RDONLY);
        if (record.libraryFile < 0) {
            finish(ModuleRecord::Outcome::NotNative, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        loadPath = "/proc/self/fd/" + std::to_string(record.libraryFile);
    }
    ::dlerror();
    record.library = ::dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!record.library) {
        const char* error = ::dlerror();
        // The loader's message starts with the path it was given: the report names the
        // module once, before its details.
        std::string_view message = error ? error : "dlopen failed";
        const std::string named = loadPath + ": ";
        if (message.substr(0, named.size()) == named)
            message.remove_prefix(named.size());
        closeLibrary(record);
        finish(ModuleRecord::Outcome::NotNative,
               QString::fromLocal8Bit(message.data(), static_cast<qsizetype>(message.size())));
        return;
    }
    record.main = reinterpret_cast<R13MainFn>(::dlsym(record.library, R13_MAIN_SYMBOL));
    if (!record.main) {
        closeLibrary(record);
        finish(ModuleRecord::Outcome::NoMain, QString());
        return;
    }

    R13PathArg modulePath{record.path.data(), static_cast<int32_t>(record.path.size())};
    const int32_t init = request(record, R13_REQUEST_INIT, &table_, &modulePath,
                                 reinterpret_cast<R13Module*>(&record));
    if (init != R13_RESULT_OK) {
        closeLibrary(record);
        finish(ModuleRecord::Outcome::Refused, QStringLiteral("request 1 answered %1").arg(init));
        return;
    }
    record.initialised = true;

    QStringList notes;
    const int32_t message =
        request(record, R13_REQUEST_MESSAGE,
                reinterpret_cast<void*>(intptr_t(R13_MESSAGE_LOAD_RESOURCES)), nullptr, nullptr);
    if (message != R13_RESULT_OK)
        notes << QStringLiteral("message 1 answered %1").arg(message);

    const int32_t start = request(record, R13_REQUEST_START, nullptr, nullptr, nullptr);
    if (start != R13_RESULT_OK) {
        notes << QStringLiteral("request 2 answered %1").arg(start);
        if (endFailed(record))
            closeLibrary(record);
        finish(ModuleRecord::Outcome::StartFailed, notes.join(QStringLiteral("; ")));
        return;
    }
    finish(ModuleRecord::Outcome::Loaded, notes.join(QStringLiteral("; ")));
}

bool ModuleLoader::endFailed(ModuleRecord& record)
{
    const bool registeredCommands = commands_.holds(&record);
    if (record.initialised) {
        request(record, R13_REQUEST_END, nullptr, nullptr, nullptr);
        record.initialised = false;
    }
    // It will not run, so nothing it registered before failing may stay.
    commands_.destroy(&record, calls_);
    // What a module leaves with the host runs in its library: its commands' code, a dialog's
    // callbacks, its own handler chained into the crash hook. Without any of them, the
    // library can go now rather than at the host's end.
    return !registeredCommands && !dialogs_.holdsDialogOf(&record) && !crashHookIn(record);
}

bool ModuleLoader::crashHookIn(const ModuleRecord& record) const
{
    Dl_info hook{}, own{};
    return table_.crash_hook && record.main &&
           ::dladdr(reinterpret_cast<void*>(table_.crash_hook), &hook) != 0 &&
           ::dladdr(reinterpret_cast<void*>(record.main), &own) != 0 &&
           hook.dli_fbase == own.dli_fbase;
}

void ModuleLoader::report(ModuleRecord::Outcome outcome, std::string_view path,
                          const QString& detail, double milliseconds)
{
    switch (outcome) {
    case ModuleRecord::Outcome::Loaded:
        ++tally_.loaded;
        break;
    case ModuleRecord::Outcome::NotLoadable:
        ++tally_.foreign;
        break;
    case ModuleRecord::Outcome::Skipped:
    case ModuleRecord::Outcome::Duplicate:
        break;
    default:
        ++tally_.failed;
        break;
    }
    const bool triedToLoad = outcome != ModuleRecord::Outcome::NotLoadable &&
                             outcome != ModuleRecord::Outcome::Skipped &&
                             outcome != ModuleRecord::Outcome::Duplicate;
    // The console writes the line as one line (Console::print escapes what would break it),
    // path and detail alike; the detail may quote the path too (dlopen's message does).
    const QLatin1String word(ModuleRecord::outcomeWord(outcome));
    QString line;
    line.reserve(static_cast<qsizetype>(32 + word.size() + path.size()) + detail.size());
    line += QLatin1String("r13host: ");
    line += word;
    line += QLatin1String(": ");
    line += pathToText(path);
    if (!detail.isEmpty() || triedToLoad) {
        line += QLatin1String(" (");
        line += detail;
        if (triedToLoad) {
            if (!detail.isEmpty())
                line += QLatin1String("; ");
            line += QString::number(milliseconds, 'f', 2);
            line += QLatin1String(" ms");
        }
        line += QLatin1Char(')');
    }
    console_.print(line);
}

void ModuleLoader::closeLibrary(ModuleRecord& record)
{
    if (record.library)
        ::dlclose(record.library);
    record.library = nullptr;
    record.main = nullptr;
    if (record.libraryFile >= 0)
        ::close(record.libraryFile);
    record.libraryFile = -1;
}

void ModuleLoader::endAll()
{
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        ModuleRecord& record = *it;
        if (!record.initialised)
            continue;
        request(record, R13_REQUEST_END, nullptr, nullptr, nullptr);
        record.initialised = false;
    }
}

void ModuleLoader::unloadAll()
{
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        closeLibrary(*it);
}

ModuleRecord* ModuleLoader::find(const void* handle) const
{
    for (const ModuleRecord& record : records_) {
        if (&record == handle)
            return const_cast<ModuleRecord*>(&record);
    }
    return nullptr;
}

std::unique_ptr<ResourceSet> ModuleLoader::loadResources(const void* handle,
                                                         const NativePath& folder)
{
    QString error;
    std::unique_ptr<ResourceSet> set = ResourceSet::load(folder, options_.language, &error);
    if (!set) {
        console_.print(QStringLiteral("r13host: %1").arg(error));
        return nullptr;
    }
    if (ModuleRecord* record = find(handle); record && !record->symbols)
        record->symbols = std::make_shared<SymbolTable>(set->symbols());
    return set;
}

} // namespace r13
