#include "core/DirectoryLister.h"

#include "core/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13 {

namespace {

unsigned char foldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `dir` is a symbolic link leading back to one of the folders that its own path
// passes through.
//
// This check alone keeps every recursive walk finite. A step into a real subfolder goes one
// level deeper into a finite tree, so a walk without end must take link steps again and
// again; a cycle needs a link as the step that closes it. There are only finitely many real
// folders, so two of those link steps land on the same real folder, and the path of the
// later one has the path of the earlier one as a prefix. At the later one the link resolves
// to the real folder of one of its own textual ancestors, and init refuses it. A walk may go
// round a cycle once before the check stops it (when the cycle is entered through another
// link), but never more.
//
// Folders are compared by device and inode, and the ancestors are reached one element at a
// time with openat, so the check also holds for a path longer than PATH_MAX, where
// realpath gives up. It is paid for only when the last element is a link (init asks), so a
// walk without links costs one lstat per folder.
//
// path: without a trailing '/'; at: its folder and last element.
bool closesLinkCycle(const NativePath& path, const PathAt& at)
{
    struct stat target;
    if (::fstatat(at.folder(), at.name(), &target, 0) != 0)
        return false; // a broken link: opening it fails anyway

    // The folders that every textual prefix ending before a '/' names: "/", "/a", "/a/b"
    // for "/a/b/link"; a relative path starts in the current folder.
    int folder = ::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const size_t lastSlash = path.rfind('/');
    size_t position = 0;
    bool found = false;
    while (folder >= 0 && !found) {
        struct stat ancestor;
        found = ::fstat(folder, &ancestor) == 0 && sameFile(ancestor, target);
        if (found || lastSlash == NativePath::npos || position > lastSlash)
            break;
        const size_t end = path.find('/', position);
        const NativePath element = path.substr(position, end - position);
        position = end + 1;
        if (element.empty())
            continue; // "//" or the leading '/'
        const int next = ::openat(folder, element.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    if (folder >= 0)
        ::close(folder);
    return found;
}

struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

} // namespace

bool DirectoryLister::nameLess(const NativePath& a, const NativePath& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char ca = foldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char cb = foldAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // std::string compares bytes as unsigned, like memcmp
}

bool DirectoryLister::init(const NativePath& dir)
{
    entries_.clear();
    position_ = 0;
    if (dir.empty() || dir.find('\0') != NativePath::npos)
        return false;
    NativePath path = dir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back(); // "link/" would make lstat follow the link
    // The folder that holds it is opened once: a folder deeper than PATH_MAX lists too, and
    // its long path is walked once, not for every call below.
    const PathAt at(path);
    struct stat st;
    if (!at.ok() || ::fstatat(at.folder(), at.name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(st.st_mode) && closesLinkCycle(path, at))
        return false;

    const int fd = ::openat(at.folder(), at.name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::unique_ptr<DIR, CloseFolder> folder(::fdopendir(fd));
    if (!folder) {
        ::close(fd);
        return false;
    }
    const int folderFd = ::dirfd(folder.get());

    std::vector<Entry> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder.get());
        if (!entry) {
            if (errno != 0)
                return false; // a folder read halfway is not a listing
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        Entry item;
        item.name = name;
        if (entry->d_type == DT_DIR) {
            item.isDir = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Follow links: a link to a folder lists as a folder. A broken link is a file.
            struct stat st;
            item.isDir = ::fstatat(folderFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(std::move(item));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return nameLess(a.name, b.name); });
    entries_ = std::move(entries);
    return true;
}

bool DirectoryLister::next()
{
    if (position_ > entries_.size())
        return false;
    ++position_;
    return position_ <= entries_.size();
}

bool DirectoryLister::isDir() const
{
    return position_ >= 1 && position_ <= entries_.size() && entries_[position_ - 1].isDir;
}

const NativePath& DirectoryLister::name() const
{
    static const NativePath none;
    return position_ >= 1 && position_ <= entries_.size() ? entries_[position_ - 1].name : none;
}

} // namespace r13
