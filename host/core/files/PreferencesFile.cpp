#include "core/files/PreferencesFile.h"

#include "core/files/FileOps.h"

#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13 {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What stands at the path, for a line that says why it is not read.
QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("is a symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a named pipe");
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket");
    return QStringLiteral("is not a regular file");
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t part =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (part < 0 && errno == EINTR)
            continue;
        if (part <= 0)
            return false;
        done += part;
    }
    return true;
}

void removeKeepingErrno(const NativePath& path)
{
    const int error = errno;
    ::unlink(path.c_str());
    errno = error;
}

// Whether `name` is one of the temporary files a save of `file` makes beside it: the file's
// name, a dot and the six letters or digits mkostemp puts in place of "XXXXXX".
bool isTemporaryOf(const std::string& name, const std::string& file)
{
    if (name.size() != file.size() + 7 || name.compare(0, file.size(), file) != 0 ||
        name[file.size()] != '.')
        return false;
    for (size_t i = file.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

void PreferencesFile::removeLeftTemporaries() const
{
    const NativePath folder = parentPath(path_);
    const std::string file = path_.substr(folder.size() + (folder == "/" ? 0 : 1));
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return;
    }
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(listing)) {
        if (isTemporaryOf(entry->d_name, file))
            left.emplace_back(entry->d_name);
    }
    for (const std::string& name : left) {
        // A regular file only, and only one whose save is over: a save holds a lock on its
        // temporary file until the rename, and a killed host's lock went with it.
        const int fd = ::openat(::dirfd(listing), name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(listing), name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(listing);
}

PreferencesFile::PreferencesFile(NativePath path, QString purpose, Note note)
    : path_(std::move(path)), purpose_(std::move(purpose)), note_(std::move(note))
{
    QString why;
    if (std::optional<std::vector<Entry>> entries = read(&why)) {
        entries_ = std::move(*entries);
        // What a save cut short by a kill left beside the file.
        if (!path_.empty())
            removeLeftTemporaries();
        return;
    }
    refused_ = true;
    if (note_)
        note_(QStringLiteral("r13host: starting without the %1: %2 %3")
                  .arg(purpose_, pathToText(path_), why));
}

std::optional<QString> PreferencesFile::value(const QString& group, const QString& key) const
{
    for (const Entry& entry : entries_) {
        if (entry.group == group && entry.key == key)
            return entry.value;
    }
    return std::nullopt;
}

void PreferencesFile::set(std::vector<Entry>& entries, const QString& group, const QString& key,
                          const QString& value)
{
    for (Entry& entry : entries) {
        if (entry.group == group && entry.key == key) {
            entry.value = value;
            return;
        }
    }
    entries.push_back({group, key, value});
}

bool PreferencesFile::setValues(std::initializer_list<Setting> settings)
{
    if (path_.empty() || refused_)
        return false;
    for (const Setting& setting : settings)
        set(entries_, setting.group, setting.key, setting.value);
    QString why;
    std::optional<std::vector<Entry>> onDisk = read(&why);
    if (onDisk) {
        for (const Setting& setting : settings)
            set(*onDisk, setting.group, setting.key, setting.value);
        if (write(*onDisk, &why)) {
            entries_ = std::move(*onDisk);
            return true;
        }
    } else {
        why = QStringLiteral("it %1").arg(why);
    }
    if (!toldFailure_ && note_)
        note_(QStringLiteral("r13host: the %1 could not be saved, %2 is left as it was (%3)")
                  .arg(purpose_, pathToText(path_), why));
    toldFailure_ = true;
    return false;
}

std::optional<std::vector<PreferencesFile::Entry>> PreferencesFile::read(QString* why) const
{
    std::vector<Entry> entries;
    if (path_.empty())
        return entries;
    struct stat info;
    if (!statPath(path_, &info, false)) {
        if (errno == ENOENT)
            return entries; // nothing kept yet
        *why = QStringLiteral("cannot be reached (%1)").arg(reason(errno));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = kindOf(info.st_mode);
        return std::nullopt;
    }
    if (info.st_size > kMaxSize) {
        *why = QStringLiteral("is larger than %1 bytes").arg(kMaxSize);
        return std::nullopt;
    }
    // What was checked may have been replaced since: the open neither follows a link nor
    // waits, and what it opened is checked again.
    const int fd = openPath(path_, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        *why = QStringLiteral("cannot be read (%1)").arg(reason(errno));
        return std::nullopt;
    }
    QByteArray bytes;
    bool readWhole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxSize;
    if (!readWhole) {
        *why = QStringLiteral("changed while it was opened");
    } else {
        if (!readUpTo(fd, kMaxSize, bytes)) {
            *why = QStringLiteral("cannot be read (%1)").arg(reason(errno));
            readWhole = false;
        }
        if (readWhole && bytes.size() > kMaxSize) {
            *why = QStringLiteral("is larger than %1 bytes").arg(kMaxSize);
            readWhole = false;
        }
    }
    ::close(fd);
    if (!readWhole)
        return std::nullopt;
    if (!bytes.isValidUtf8()) {
        *why = QStringLiteral("is not UTF-8 text");
        return std::nullopt;
    }

    QString group = QStringLiteral("General");
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) ||
            trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            group = trimmed.mid(1, trimmed.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue; // not an entry: dropped when the file is next written
        set(entries, group, line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return entries;
}

bool PreferencesFile::write(const std::vector<Entry>& entries, QString* why) const
{
    QStringList groups;
    for (const Entry& entry : entries) {
        if (!groups.contains(entry.group))
            groups << entry.group;
    }
    QByteArray bytes;
    for (const QString& group : groups) {
        if (!bytes.isEmpty())
            bytes += '\n';
        bytes += '[' + group.toUtf8() + "]\n";
        for (const Entry& entry : entries) {
            if (entry.group == group)
                bytes += entry.key.toUtf8() + '=' + entry.value.toUtf8() + '\n';
        }
    }

    const NativePath folder = parentPath(path_);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        *why = reason(errno);
        return false;
    }
    removeLeftTemporaries();
    NativePath temporary = path_ + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *why = reason(errno);
        return false;
    }
    // Held until the rename (or the process's end): another host's removeLeftTemporaries
    // leaves the file alone meanwhile. Were it removed before the lock was taken, the
    // rename fails and the save is told as failed, the old file whole.
    ::flock(fd, LOCK_EX);
    // The old file's permissions, or those a new file gets.
    struct stat old;
    mode_t mode = 0;
    if (::lstat(path_.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool written = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        removeKeepingErrno(temporary);
        *why = reason(written ? errno : error);
        return false;
    }
    // Never over anything but a regular file: a link put there meanwhile keeps its target.
    if (::lstat(path_.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) {
        ::unlink(temporary.c_str());
        *why = QStringLiteral("it %1").arg(kindOf(old.st_mode));
        return false;
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        removeKeepingErrno(temporary);
        *why = reason(errno);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace r13
