/*
 * Judges the start-up folder first and returns at its first failure, so a bad one never leads to a
 * user folder being made. A user folder that does not exist is then built from the top down, and
 * success is told in the note. An empty error means that both folders are there.
 */
#include "core/startup/StartFolders.h"

#include "core/files/FileOps.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace r13 {

namespace {

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// mkdir -p: every missing folder of the path, from the top. False with errno set.
bool makeFolders(const NativePath& path)
{
    struct stat info;
    // A successful stat leaves no error for the caller to report, so a path that is not a folder
    // sets ENOTDIR itself.
    if (statPath(path, &info))
        return S_ISDIR(info.st_mode) || (errno = ENOTDIR, false);
    const NativePath parent = parentPath(path);
    // With only /a present, /a/b/c first makes /a/b, then c. An empty parent, or one equal to the
    // path, ends the recursion.
    if (!parent.empty() && parent != path && !makeFolders(parent))
        return false;
    const PathAt at(path);
    // EEXIST counts as success, since another process may make the folder after the stat above.
    return at.ok() && (::mkdirat(at.folder(), at.name(), 0777) == 0 || errno == EEXIST);
}

} // namespace

StartFolders prepareStartFolders(const HostOptions& options)
{
    StartFolders result;
    const QString startup = pathToText(options.startupFolder);
    struct stat info;
    if (!statPath(options.startupFolder, &info)) {
        result.error =
            errno == ENOENT
                ? QStringLiteral("r13host: the start-up folder %1 does not exist").arg(startup)
                : QStringLiteral("r13host: the start-up folder %1 cannot be reached (%2)")
                      .arg(startup, reason());
        return result;
    }
    if (!S_ISDIR(info.st_mode)) {
        result.error =
            QStringLiteral("r13host: the start-up folder %1 is not a folder").arg(startup);
        return result;
    }

    const QString user = pathToText(options.userFolder);
    if (statPath(options.userFolder, &info)) {
        if (!S_ISDIR(info.st_mode))
            result.error = QStringLiteral("r13host: the user folder %1 is not a folder").arg(user);
        return result;
    }
    if (errno != ENOENT) {
        result.error = QStringLiteral("r13host: the user folder %1 cannot be reached (%2)")
                           .arg(user, reason());
        return result;
    }
    // The trailing '/' of "DIR/" would only make an empty last element.
    NativePath folder = options.userFolder;
    // Stopping at one character keeps "/" itself from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!makeFolders(folder)) {
        result.error =
            QStringLiteral("r13host: the user folder %1 does not exist and cannot be made (%2)")
                .arg(user, reason());
        return result;
    }
    result.note = QStringLiteral("r13host: made the user folder %1").arg(user);
    return result;
}

} // namespace r13
