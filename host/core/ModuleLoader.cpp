#include "core/ModuleLoader.h"

#include "core/Console.h"
#include "core/DirectoryLister.h"
#include "core/FileOps.h"
#include "core/FollowedLinks.h"
#include "core/Host.h"

#include <QString>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13 {

namespace {

// Kinds a host of another platform or language loads; this host only names them.
const char* const kForeignKinds[] = {"cof", "cob", "pyp", "pype", "pypv", "dylib", "cdl"};
const char* const kNativeKind = "cdl64";

QString baseName(const NativePath& path)
{
    return pathToText(clearSuffix(lastElement(path)));
}

} // namespace

ModuleLoader::~ModuleLoader()
{
    unloadAll();
}

bool ModuleLoader::isNativeKind(const NativePath& path)
{
    return checkSuffix(path, QString::fromLatin1(kNativeKind));
}

bool ModuleLoader::isForeignKind(const NativePath& path)
{
    for (const char* kind : kForeignKinds) {
        if (checkSuffix(path, QString::fromLatin1(kind)))
            return true;
    }
    return false;
}

void ModuleLoader::loadAll()
{
    // When both roots are one folder, its files are met twice and loaded once. The walk over
    // both is one discovery: a folder is entered through one link at most (FollowedLinks).
    {
        const FollowedLinks::Scope links;
        scanFolder(host_.options().startupPluginRoot());
        scanFolder(host_.options().userPluginRoot());
        host_.noteLinksNotFollowed(links);
    }

    int loaded = 0, failed = 0, foreign = 0;
    for (const auto& record : records_) {
        switch (record->outcome) {
        case ModuleRecord::Outcome::Loaded:
            ++loaded;
            break;
        case ModuleRecord::Outcome::NotLoadable:
            ++foreign;
            break;
        case ModuleRecord::Outcome::Skipped:
        case ModuleRecord::Outcome::Duplicate:
            break;
        default:
            ++failed;
            break;
        }
    }
    host_.console().print(
        QStringLiteral("r13host: %1 loaded, %2 failed, %3 not loadable by this host")
            .arg(loaded == 1 ? QStringLiteral("1 module")
                             : QStringLiteral("%1 modules").arg(loaded))
            .arg(failed)
            .arg(foreign));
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
    while (!levels.empty()) {
        Level& level = levels.back();
        folder.resize(level.pathLength);
        if (!level.lister.next()) {
            levels.pop_back();
            continue;
        }
        const NativePath& name = level.lister.name();
        if (level.lister.isDir()) {
            if (name != "res") {
                folder = joinPath(folder, name);
                enter(); // may move `level`; it is not used again in this round
            }
        } else {
            consider(joinPath(folder, name));
        }
    }
}

void ModuleLoader::consider(const NativePath& path)
{
    const bool native = isNativeKind(path);
    if (!native && !isForeignKind(path))
        return;

    // Kept before it loads, so that what it registers during its start finds its record.
    records_.push_back(std::make_unique<ModuleRecord>());
    ModuleRecord& record = *records_.back();
    record.path = path;

    struct stat file {};
    const bool exists = statPath(path, &file);
    if (!native) {
        record.outcome = ModuleRecord::Outcome::NotLoadable;
    } else if (!exists || !S_ISREG(file.st_mode)) {
        // dlopen would wait for ever on a named pipe, and read a device without end.
        record.outcome = ModuleRecord::Outcome::NotNative;
        record.detail = exists ? QStringLiteral("not a regular file")
                               : QString::fromLocal8Bit(std::strerror(errno));
    } else if (!seenFiles_.insert({file.st_dev, file.st_ino}).second) {
        record.outcome = ModuleRecord::Outcome::Duplicate;
        // Resolved only here: a large tree has tens of thousands of module files, and
        // realpath reads every link on the way.
        const NativePath resolved = realPath(path);
        record.detail = QStringLiteral("the same file as %1")
                            .arg(pathToText(resolved.empty() ? path : resolved));
    } else if (!host_.options().loadOnly.isEmpty() &&
               !host_.options().loadOnly.contains(baseName(path))) {
        record.outcome = ModuleRecord::Outcome::Skipped;
        record.detail = QStringLiteral("not in --load-only");
    } else {
        load(record);
    }
    report(record);
}

int32_t ModuleLoader::request(ModuleRecord& record, int32_t request, void* p1, void* p2, void* p3)
{
    return host_.callInto(&record, [&] { return record.main(request, p1, p2, p3); });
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
    const int32_t init = request(record, R13_REQUEST_INIT, &host_.table(), &modulePath,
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
        if (host_.endFailedModule(record))
            closeLibrary(record);
        finish(ModuleRecord::Outcome::StartFailed, notes.join(QStringLiteral("; ")));
        return;
    }
    finish(ModuleRecord::Outcome::Loaded, notes.join(QStringLiteral("; ")));
}

void ModuleLoader::report(const ModuleRecord& record)
{
    QStringList details;
    if (!record.detail.isEmpty())
        details << record.detail;
    const bool triedToLoad = record.outcome != ModuleRecord::Outcome::NotLoadable &&
                             record.outcome != ModuleRecord::Outcome::Skipped &&
                             record.outcome != ModuleRecord::Outcome::Duplicate;
    if (triedToLoad)
        details << QStringLiteral("%1 ms").arg(record.milliseconds, 0, 'f', 2);
    QString line = QStringLiteral("r13host: %1: %2")
                       .arg(QString::fromLatin1(ModuleRecord::outcomeWord(record.outcome)),
                            record.displayPath());
    if (!details.isEmpty())
        line += QStringLiteral(" (%1)").arg(details.join(QStringLiteral("; ")));
    // The path is one line already; the detail may quote it too (dlopen's message does).
    host_.console().print(line);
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
        ModuleRecord& record = **it;
        if (!record.initialised)
            continue;
        request(record, R13_REQUEST_END, nullptr, nullptr, nullptr);
        record.initialised = false;
    }
}

void ModuleLoader::unloadAll()
{
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        closeLibrary(**it);
}

ModuleRecord* ModuleLoader::find(const void* handle) const
{
    for (const auto& record : records_) {
        if (record.get() == handle)
            return record.get();
    }
    return nullptr;
}

} // namespace r13
