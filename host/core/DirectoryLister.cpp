#include "core/DirectoryLister.h"

#include "core/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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

struct CloseOnExit {
    int fd;
    ~CloseOnExit() { ::close(fd); }
};

} // namespace

bool DirectoryLister::nameLess(std::string_view a, std::string_view b)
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
    return a < b; // compares bytes as unsigned, like memcmp
}

// The folder is opened without following a link first, which a plain folder passes in one
// call; only a link costs the lstat and the cycle check. The entries are read with
// getdents64 straight into a buffer on the stack: one open, the reads and one close, as
// cheap as listing a folder gets.
bool DirectoryLister::init(const NativePath& dir)
{
    names_.clear();
    entries_.clear();
    position_ = 0;
    current_.clear();
    if (dir.empty() || dir.find('\0') != NativePath::npos)
        return false;
    // "link/" would make the open follow the link.
    NativePath trimmed;
    const bool slashed = dir.size() > 1 && dir.back() == '/';
    if (slashed) {
        trimmed = dir;
        while (trimmed.size() > 1 && trimmed.back() == '/')
            trimmed.pop_back();
    }
    const NativePath& path = slashed ? trimmed : dir;
    // The folder that holds it is opened once: a folder deeper than PATH_MAX lists too, and
    // its long path is walked once, not for every call below.
    const PathAt at(path);
    if (!at.ok())
        return false;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int fd = ::openat(at.folder(), at.name(), flags | O_NOFOLLOW);
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
        struct stat st;
        if (::fstatat(at.folder(), at.name(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)
            || closesLinkCycle(path, at))
            return false;
        fd = ::openat(at.folder(), at.name(), flags);
    }
    if (fd < 0)
        return false;
    const CloseOnExit closing{fd};
    if (!read(fd)) {
        names_.clear();
        entries_.clear();
        return false; // a folder read halfway is not a listing
    }
    std::sort(entries_.begin(), entries_.end(),
              [this](const Entry& a, const Entry& b) { return nameLess(nameOf(a), nameOf(b)); });
    return true;
}

bool DirectoryLister::read(int folder)
{
    alignas(struct dirent64) char buffer[16384];
    for (;;) {
        const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            Entry item;
            item.offset = static_cast<uint32_t>(names_.size());
            item.length = static_cast<uint32_t>(std::strlen(name));
            if (entry->d_type == DT_DIR) {
                item.isDir = true;
            } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                // Follow links: a link to a folder lists as a folder. A broken link is a file.
                struct stat st;
                item.isDir = ::fstatat(folder, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
            }
            names_.append(name, item.length);
            entries_.push_back(item);
        }
    }
}

bool DirectoryLister::next()
{
    if (position_ > entries_.size())
        return false;
    ++position_;
    if (position_ > entries_.size()) {
        current_.clear();
        return false;
    }
    const std::string_view name = nameOf(entries_[position_ - 1]);
    current_.assign(name.data(), name.size());
    return true;
}

bool DirectoryLister::isDir() const
{
    return position_ >= 1 && position_ <= entries_.size() && entries_[position_ - 1].isDir;
}

const NativePath& DirectoryLister::name() const
{
    return current_;
}

} // namespace r13
