/*
 * Makes a uniquely named temporary folder, fills it on request and removes it with its contents on
 * destruction unless it was kept. Making folders and links goes through system calls on native
 * bytes, and failures come back as false. Removal works downwards through open folder descriptors
 * and ignores errors, so a folder that cannot be emptied simply stays.
 */
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {
namespace {

// O_NOFOLLOW makes the open fail when the last name is a link, so removal cannot walk out of the
// tree through one.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes `name` in the open folder `parent` without following links. A folder gets its
// owner's permissions back before it is read, so that folders a test locked go too; names
// are taken relative to their folder, so that no path grows with the depth.
void removeAt(int parent, const char* name)
{
    struct stat info {};
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    // The mode is that of the link itself, so a link to a folder lands here: the link goes and its
    // target stays.
    if (!S_ISDIR(info.st_mode)) {
        ::unlinkat(parent, name, 0);
        return;
    }
    ::fchmodat(parent, name, (info.st_mode & 07777) | S_IRWXU, 0);
    const int descriptor = ::openat(parent, name, kFolderFlags);
    if (descriptor >= 0) {
        // On success the stream owns the descriptor and closedir closes it; only when fdopendir
        // fails must it be closed by hand.
        if (DIR* folder = ::fdopendir(descriptor)) {
            // The names are gathered before anything is removed, because readdir need not give a
            // reliable listing of a folder that changes while it is read.
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(folder)) {
                const std::string entryName = entry->d_name;
                if (entryName != "." && entryName != "..")
                    names.push_back(entryName);
            }
            for (const std::string& entryName : names)
                removeAt(::dirfd(folder), entryName.c_str());
            ::closedir(folder);
        } else {
            ::close(descriptor);
        }
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

TestFolder::TestFolder()
{
    // mkdtemp replaces the six X in place, so pattern then holds the real name; on failure path_
    // stays empty, which is what valid() tests.
    std::string pattern = QFile::encodeName(QDir::tempPath()).toStdString() + "/r13test-XXXXXX";
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
}

TestFolder::~TestFolder()
{
    if (path_.empty() || kept_)
        return;
    // Starting from the parent lets removeAt treat the folder like any entry below it, so it gets
    // its permissions back even if a test locked the folder itself.
    const int parent = ::open(parentPath(path_).c_str(), kFolderFlags);
    if (parent < 0)
        return;
    removeAt(parent, lastElement(path_).c_str());
    ::close(parent);
}

bool TestFolder::makeFolders(const NativePath& relative) const
{
    NativePath current = path_;
    size_t start = 0;
    while (start < relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == NativePath::npos)
            slash = relative.size();
        // Empty elements are skipped: "a//b" makes "a" and then "a/b", and an empty path makes
        // nothing and succeeds.
        if (slash > start) {
            current = joinPath(current, relative.substr(start, slash - start));
            // A name that already exists is no failure, so several files can be written to the
            // same folder.
            if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        start = slash + 1;
    }
    return true;
}

bool TestFolder::writeFile(const NativePath& relative, const std::string& contents) const
{
    return makeFolders(parentPath(relative)) && writeBytes(*this / relative, contents);
}

bool TestFolder::makeLink(const NativePath& relative, const NativePath& target) const
{
    return makeFolders(parentPath(relative)) &&
           ::symlink(target.c_str(), (*this / relative).c_str()) == 0;
}

bool TestFolder::writeBytes(const NativePath& path, const std::string& contents)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure.
    const bool written =
        ::write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && written;
}

std::string TestFolder::readBytes(const NativePath& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    std::string contents;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return contents;
}

bool TestFolder::exists(const NativePath& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace r13::test
