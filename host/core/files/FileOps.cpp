#include "core/files/FileOps.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13 {

namespace {

bool usable(const NativePath& path)
{
    return !path.empty() && path.find('\0') == NativePath::npos;
}

// Index of the '.' that starts the suffix, or npos when the last element has none.
size_t suffixDot(std::string_view path)
{
    const size_t slash = path.rfind('/');
    const size_t elementStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return dot != std::string_view::npos && dot >= elementStart ? dot : std::string_view::npos;
}

void closeKeepingErrno(int fd)
{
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
        while (position < path.size() && path[position] == '/')
            ++position;
        if (path.size() - position < PATH_MAX) {
            const NativePath rest =
                position < path.size() ? path.substr(position) : NativePath(".");
            const int fd = ::openat(folder, rest.c_str(), flags, mode);
            if (folder != AT_FDCWD)
                closeKeepingErrno(folder);
            return fd;
        }
        // The longest piece that ends at a '/' and that openat still takes.
        const size_t cut = path.rfind('/', position + PATH_MAX - 2);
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

bool readUpTo(int fd, qsizetype limit, QByteArray& bytes)
{
    // Read in pieces, so that a small file costs a small buffer whatever the limit.
    constexpr qsizetype kPiece = 64 * 1024;
    bytes.clear();
    while (bytes.size() <= limit) {
        const qsizetype had = bytes.size();
        const qsizetype want = std::min(kPiece, limit + 1 - had);
        bytes.resize(had + want);
        const ssize_t part = ::read(fd, bytes.data() + had, static_cast<size_t>(want));
        bytes.truncate(had + std::max<ssize_t>(part, 0));
        if (part < 0 && errno == EINTR)
            continue;
        if (part < 0) {
            bytes.clear();
            return false;
        }
        if (part == 0)
            break;
    }
    return true;
}

bool readUpToUnless(int fd, qsizetype limit, QByteArray& bytes, int stopFd)
{
    constexpr qsizetype kPiece = 64 * 1024;
    bytes.clear();
    while (bytes.size() <= limit) {
        struct pollfd waits[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue; // a signal's handler wrote to stopFd: seen on the next poll
            bytes.clear();
            return false;
        }
        if (waits[1].revents != 0) {
            bytes.clear();
            errno = EINTR;
            return false;
        }
        const qsizetype had = bytes.size();
        const qsizetype want = std::min(kPiece, limit + 1 - had);
        bytes.resize(had + want);
        const ssize_t part = ::read(fd, bytes.data() + had, static_cast<size_t>(want));
        bytes.truncate(had + std::max<ssize_t>(part, 0));
        if (part < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (part < 0) {
            bytes.clear();
            return false;
        }
        if (part == 0)
            break;
    }
    return true;
}

PathAt::PathAt(const NativePath& path)
{
    if (!usable(path)) {
        errno = ENOENT;
        return;
    }
    if (path.size() < PATH_MAX) {
        name_ = path.c_str();
        ok_ = true;
        return;
    }
    NativePath trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    lastElement_ = lastElement(trimmed);
    if (lastElement_.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return;
    }
    name_ = lastElement_.c_str();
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
    return at.ok() &&
           ::fstatat(at.folder(), at.name(), info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

// Whether `to` is a second name of the regular file `from` names: what linkThenUnlink leaves
// when it is stopped between its two steps. Two spellings of one name (the same folder, the
// same last element) are one entry, not two names, and never count.
bool isSecondName(const NativePath& from, const PathAt& source, const NativePath& to,
                  const PathAt& target)
{
    struct stat old, taken;
    if (::fstatat(source.folder(), source.name(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(target.folder(), target.name(), &taken, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISREG(old.st_mode) || old.st_dev != taken.st_dev || old.st_ino != taken.st_ino ||
        old.st_nlink < 2)
        return false;
    if (lastElement(from) != lastElement(to))
        return true;
    const NativePath fromFolder = parentPath(from), toFolder = parentPath(to);
    struct stat a, b;
    if (!statPath(fromFolder.empty() ? "." : fromFolder, &a) ||
        !statPath(toFolder.empty() ? "." : toFolder, &b))
        return false;
    return a.st_dev != b.st_dev || a.st_ino != b.st_ino;
}

// A rename that finds its target already naming its source finishes what was begun: the old
// name goes, and the file keeps the new one. errno is EEXIST again when that is not so.
bool finishInterruptedRename(const NativePath& from, const PathAt& source, const NativePath& to,
                             const PathAt& target)
{
    if (!isSecondName(from, source, to, target)) {
        errno = EEXIST;
        return false;
    }
    return ::unlinkat(source.folder(), source.name(), 0) == 0;
}

} // namespace

bool linkThenUnlink(const NativePath& from, const NativePath& to)
{
    const PathAt source(from), target(to);
    if (!source.ok() || !target.ok())
        return false;
    struct stat st;
    if (::fstatat(source.folder(), source.name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    if (::linkat(source.folder(), source.name(), target.folder(), target.name(), 0) != 0)
        return errno == EEXIST && finishInterruptedRename(from, source, to, target);
    if (::unlinkat(source.folder(), source.name(), 0) != 0) {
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
    if (::renameat2(source.folder(), source.name(), target.folder(), target.name(),
                    RENAME_NOREPLACE) == 0)
        return true;
    // The fallback below may have been stopped on an earlier run, here or on another file
    // system, with the file under both names.
    if (errno == EEXIST)
        return finishInterruptedRename(from, source, to, target);
    // Some file systems (and old kernels) do not know the flag. A plain rename would
    // replace an existing target, so never fall back to it.
    if (errno == EINVAL || errno == ENOSYS)
        return linkThenUnlink(from, to);
    return false;
}

namespace {

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Scans compare every file name with every plug-in suffix, so the common case, ASCII on
// both sides, compares in place. Anything else goes through Unicode case folding, where a
// non-ASCII character may fold to an ASCII one (the Kelvin sign to "k").
bool checkSuffix(std::string_view path, QStringView suffix)
{
    const size_t dot = suffixDot(path);
    if (dot == std::string_view::npos)
        return false;
    const std::string_view own = path.substr(dot + 1);
    if (isAscii(own) && isAscii(suffix)) {
        if (own.size() != static_cast<size_t>(suffix.size()))
            return false;
        for (size_t i = 0; i < own.size(); ++i) {
            if (foldAscii(own[i]) !=
                foldAscii(static_cast<char>(suffix[static_cast<qsizetype>(i)].unicode())))
                return false;
        }
        return true;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(own.data(), static_cast<qsizetype>(own.size())));
    if (decoder.hasError())
        return false;
    return text.compare(suffix, Qt::CaseInsensitive) == 0;
}

NativePath clearSuffix(const NativePath& path)
{
    const size_t dot = suffixDot(path);
    return dot == NativePath::npos ? path : path.substr(0, dot);
}

NativePath setSuffix(const NativePath& path, const QString& suffix)
{
    return clearSuffix(path) + "." + textToPath(suffix);
}

// What QFile::decodeName does, without first copying the bytes into a QByteArray.
QString pathToText(std::string_view path)
{
    return QString::fromLocal8Bit(QByteArrayView(path.data(), static_cast<qsizetype>(path.size())));
}

PathTextView::PathTextView(std::string_view path)
{
    if (path.size() > sizeof units_ / sizeof units_[0]) {
        long_ = pathToText(path);
        spilled_ = true;
        return;
    }
    size_t ascii = 0;
    while (ascii < path.size() && static_cast<unsigned char>(path[ascii]) < 0x80) {
        units_[ascii] = static_cast<char16_t>(path[ascii]);
        ++ascii;
    }
    size_ = static_cast<qsizetype>(ascii);
    if (ascii == path.size())
        return;
    // Made once: finding the system's converter costs more than decoding a short name.
    // Stateless, so no call leaves anything behind for the next.
    static QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    QChar* start = reinterpret_cast<QChar*>(units_);
    size_ = decoder.appendToBuffer(
                start, QByteArrayView(path.data(), static_cast<qsizetype>(path.size()))) -
            start;
}

NativePath textToPath(const QString& text)
{
    const QByteArray bytes = QFile::encodeName(text);
    return NativePath(bytes.constData(), static_cast<size_t>(bytes.size()));
}

NativePath realPath(const NativePath& path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? NativePath(resolved.get()) : NativePath();
}

} // namespace r13
