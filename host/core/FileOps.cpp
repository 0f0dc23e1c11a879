/*
 * Opens, inspects and renames files by paths held as raw bytes, even paths too long for one system
 * call, and edits or converts such paths. PathAt turns a path into a folder and a name for the *at
 * calls; for a long path it gets the folder from openPath, which walks there piece by piece.
 * statPath and both rename functions work through PathAt. They report failure by their result and
 * leave the reason in errno, so cleanup on the way out must not disturb it.
 */
#include "core/FileOps.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13 {

namespace {

// A path with a NUL inside would be cut short by c_str(), and the system call would act on another
// file: "a\0b" would open "a".
bool usable(const NativePath& path)
{
    return !path.empty() && path.find('\0') == NativePath::npos;
}

// Index of the '.' that starts the suffix, or npos when the last element has none.
size_t suffixDot(const NativePath& path)
{
    const size_t slash = path.rfind('/');
    const size_t elementStart = slash == NativePath::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot before the last '/' belongs to a folder: in "/a.b/c" the dot is at 2 and the element
    // starts at 5, so there is no suffix.
    return dot != NativePath::npos && dot >= elementStart ? dot : NativePath::npos;
}

void closeKeepingErrno(int fd)
{
    // Negative covers AT_FDCWD as well as a failed open; neither is a descriptor to close.
    if (fd < 0)
        return;
    const int reason = errno;
    ::close(fd);
    errno = reason;
}

} // namespace

int openPath(const NativePath& path, int flags, mode_t mode)
{
    if (!usable(path)) {
        errno = ENOENT;
        return -1;
    }
    flags |= O_CLOEXEC;
    if (path.size() < PATH_MAX)
        return ::open(path.c_str(), flags, mode);

    int folder = AT_FDCWD;
    size_t position = 0;
    if (path.front() == '/') {
        folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return -1;
    }
    for (;;) {
        // A piece that began with '/' would be absolute, and openat would ignore the folder
        // reached so far.
        while (position < path.size() && path[position] == '/')
            ++position;
        if (path.size() - position < PATH_MAX) {
            // When only slashes were left, the path names the folder already reached, and "."
            // opens it with the caller's flags.
            const NativePath rest = position < path.size() ? path.substr(position) : NativePath(".");
            const int fd = ::openat(folder, rest.c_str(), flags, mode);
            if (folder != AT_FDCWD)
                closeKeepingErrno(folder);
            return fd;
        }
        // The longest piece that ends at a '/' and that openat still takes.
        const size_t cut = path.rfind('/', position + PATH_MAX - 2);
        // The search starts at position + PATH_MAX - 2, so with a PATH_MAX of 4096 a piece has at
        // most 4094 bytes. No '/' beyond position means that a single element is too long to pass
        // on.
        if (cut == NativePath::npos || cut <= position) {
            if (folder != AT_FDCWD)
                ::close(folder);
            errno = ENAMETOOLONG;
            return -1;
        }
        const NativePath piece = path.substr(position, cut - position);
        const int next = ::openat(folder, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder != AT_FDCWD)
            closeKeepingErrno(folder);
        if (next < 0)
            return -1;
        folder = next;
        position = cut + 1;
    }
}

PathAt::PathAt(const NativePath& path)
{
    if (!usable(path)) {
        errno = ENOENT;
        return;
    }
    if (path.size() < PATH_MAX) {
        // A short path stays whole as the name, so no folder has to be opened for it.
        name_ = path;
        ok_ = true;
        return;
    }
    NativePath trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    name_ = lastElement(trimmed);
    if (name_.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return;
    }
    folder_ = openPath(parentPath(trimmed), O_PATH | O_DIRECTORY);
    ok_ = folder_ >= 0;
}

PathAt::~PathAt()
{
    closeKeepingErrno(folder_);
}

bool statPath(const NativePath& path, struct stat* info, bool followLink)
{
    const PathAt at(path);
    return at.ok() && ::fstatat(at.folder(), at.name(), info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

bool linkThenUnlink(const NativePath& from, const NativePath& to)
{
    const PathAt source(from), target(to);
    if (!source.ok() || !target.ok())
        return false;
    struct stat st;
    if (::fstatat(source.folder(), source.name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // Folders cannot be hard-linked, so only regular files are moved this way.
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // linkat never replaces an existing name, which is what keeps the target from being
    // overwritten. Until the unlink below, the file has both names.
    if (::linkat(source.folder(), source.name(), target.folder(), target.name(), 0) != 0)
        return false; // EEXIST for an existing target
    if (::unlinkat(source.folder(), source.name(), 0) != 0) {
        // The source name could not be removed, so the new name is taken back and the caller sees
        // the unlink's reason, not the cleanup's.
        const int reason = errno;
        ::unlinkat(target.folder(), target.name(), 0);
        errno = reason;
        return false;
    }
    return true;
}

bool renameNoReplace(const NativePath& from, const NativePath& to)
{
    const PathAt source(from), target(to);
    if (!source.ok() || !target.ok())
        return false;
    if (::renameat2(source.folder(), source.name(), target.folder(), target.name(), RENAME_NOREPLACE) == 0)
        return true;
    // Some file systems (and old kernels) do not know the flag. A plain rename would
    // replace an existing target, so never fall back to it.
    if (errno == EINVAL || errno == ENOSYS)
        return linkThenUnlink(from, to);
    return false;
}

bool checkSuffix(const NativePath& path, const QString& suffix)
{
    const size_t dot = suffixDot(path);
    if (dot == NativePath::npos)
        return false;
    // Stateless makes a sequence cut off at the end count as an error; a suffix that is not valid
    // UTF-8 matches nothing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(path.data() + dot + 1, static_cast<qsizetype>(path.size() - dot - 1)));
    if (decoder.hasError())
        return false;
    // The suffix is given without its dot, and only the last one counts: "a.tar.GZ" matches "gz"
    // but not "tar.gz".
    return text.compare(suffix, Qt::CaseInsensitive) == 0;
}

NativePath clearSuffix(const NativePath& path)
{
    const size_t dot = suffixDot(path);
    return dot == NativePath::npos ? path : path.substr(0, dot);
}

// Replaces the last suffix or adds one: with "pdf", "a.b.txt" becomes "a.b.pdf" and "a" becomes
// "a.pdf".
NativePath setSuffix(const NativePath& path, const QString& suffix)
{
    return clearSuffix(path) + "." + textToPath(suffix);
}

// For display and text comparison: bytes that do not decode are lost, so textToPath may not give
// the same path back.
QString pathToText(const NativePath& path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

NativePath textToPath(const QString& text)
{
    const QByteArray bytes = QFile::encodeName(text);
    return NativePath(bytes.constData(), static_cast<size_t>(bytes.size()));
}

NativePath realPath(const NativePath& path)
{
    // With a null buffer realpath allocates the result, which must go back through free. A path
    // that cannot be resolved, such as a missing file, gives an empty one.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? NativePath(resolved.get()) : NativePath();
}


} // namespace r13
