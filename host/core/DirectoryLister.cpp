#include "core/DirectoryLister.h"

#include "core/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace r13 {

namespace {

unsigned char foldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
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
// realpath is paid for only when the last element is a link, so a walk without links costs
// one lstat per folder.
bool closesLinkCycle(const NativePath& dir)
{
    NativePath path = dir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back(); // "link/" would make lstat follow the link
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    const NativePath target = realPath(path);
    if (target.empty())
        return false; // a broken link: opendir fails anyway

    // Every textual prefix that ends before a '/': "/", "/a", "/a/b" for "/a/b/link".
    for (size_t slash = path.find('/'); slash != NativePath::npos; slash = path.find('/', slash + 1)) {
        const NativePath prefix = slash == 0 ? NativePath("/") : path.substr(0, slash);
        if (realPath(prefix) == target)
            return true;
    }
    // A relative path also passes through the current folder.
    if (path.front() != '/' && realPath(".") == target)
        return true;
    return false;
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
    if (closesLinkCycle(dir))
        return false;

    std::unique_ptr<DIR, CloseFolder> folder(::opendir(dir.c_str()));
    if (!folder)
        return false;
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
