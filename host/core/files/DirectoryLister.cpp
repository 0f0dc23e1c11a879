#include "core/files/DirectoryLister.h"

#include "core/files/FileOps.h"
#include "core/files/FollowedLinks.h"
#include "core/files/HeldFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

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

// Whether an entry of a folder is a symbolic link; a file system that gives no types in its
// listing is asked.
bool isLink(int folder, const char* name, unsigned char type)
{
    if (type != DT_UNKNOWN)
        return type == DT_LNK;
    struct stat st;
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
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

// Whether the lister yields the link `name` of the folder `folder`, which leads to the folder
// `target`, as a folder. A link back up its own path stays a folder, which init refuses when
// it is entered; it reaches nothing new, so it does not take the one link its target may be
// reached through.
bool mayFollowLink(const NativePath& folder, std::string_view name, const struct stat& target)
{
    const NativePath link = joinPath(folder, NativePath(name));
    const PathAt at(link);
    if (!at.ok() || closesLinkCycle(link, at))
        return true;
    return FollowedLinks::mayFollow(folder, name, target.st_dev, target.st_ino);
}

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

DirectoryLister::~DirectoryLister()
{
    releaseFolder();
}

DirectoryLister::DirectoryLister(DirectoryLister&& other) noexcept
    : names_(std::move(other.names_)), entries_(std::move(other.entries_)),
      sorted_(std::move(other.sorted_)), current_(std::move(other.current_)),
      position_(other.position_), held_(std::exchange(other.held_, 0))
{
}

DirectoryLister& DirectoryLister::operator=(DirectoryLister&& other) noexcept
{
    if (this != &other) {
        releaseFolder();
        names_ = std::move(other.names_);
        entries_ = std::move(other.entries_);
        sorted_ = std::move(other.sorted_);
        current_ = std::move(other.current_);
        position_ = other.position_;
        held_ = std::exchange(other.held_, 0);
    }
    return *this;
}

void DirectoryLister::releaseFolder()
{
    HeldFolders::ofThisThread().release(held_);
    held_ = 0;
}

namespace {

// Opens a folder to read it, without following a link first, which a plain folder passes in
// one call; only a link costs the lstat and the cycle check (`followed` is then set). Below
// a held folder, the last element is opened relative to it: one name to look up, not the
// whole path, and the walk stays in the tree whose listing led it here.
int openFolder(const NativePath& path, bool* followed)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    std::string_view name;
    const int parent = HeldFolders::ofThisThread().parentOf(path, &name);
    if (parent >= 0) {
        // The element is the end of `path`, so it ends in the string's own '\0'.
        const int fd =
            ::openat(parent, path.c_str() + (path.size() - name.size()), flags | O_NOFOLLOW);
        if (fd >= 0)
            return fd;
        // A link, or a name gone from the held folder: the whole path decides, as below.
    }
    // The folder that holds it is opened once: a folder deeper than PATH_MAX lists too, and
    // its long path is walked once, not for every call below.
    const PathAt at(path);
    if (!at.ok())
        return -1;
    int fd = ::openat(at.folder(), at.name(), flags | O_NOFOLLOW);
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
        struct stat st;
        if (::fstatat(at.folder(), at.name(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode) || closesLinkCycle(path, at))
            return -1;
        *followed = true;
        fd = ::openat(at.folder(), at.name(), flags);
    }
    return fd;
}

// Whether `path` still names the folder whose entry "." gave `inode`: a folder held open
// keeps its inode, so no other folder of its file system can have that number meanwhile.
// The name is looked up in the held folder above it where there is one.
bool stillNamed(const NativePath& path, ino_t inode)
{
    struct stat st;
    std::string_view name;
    const int parent = HeldFolders::ofThisThread().parentOf(path, &name);
    if (parent >= 0) {
        if (::fstatat(parent, path.c_str() + (path.size() - name.size()), &st,
                      AT_SYMLINK_NOFOLLOW) != 0)
            return false;
    } else {
        const PathAt at(path);
        if (!at.ok() || ::fstatat(at.folder(), at.name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
    }
    return S_ISDIR(st.st_mode) && st.st_ino == inode;
}

} // namespace

// The scan reads a folder, walks the folders below it, then reads the folder again: the
// second reading rewinds the descriptor kept from the first, where the path still names the
// same folder, so each folder is opened once. What it reads is the folder as it is then.
void DirectoryLister::clear()
{
    names_.clear();
    entries_.clear();
    sorted_.clear();
}

bool DirectoryLister::init(const NativePath& dir)
{
    position_ = 0;
    current_.clear();
    if (dir.empty() || std::memchr(dir.data(), '\0', dir.size()) != nullptr) {
        clear();
        releaseFolder();
        return false;
    }
    // "link/" would make the open follow the link.
    NativePath trimmed;
    const bool slashed = dir.size() > 1 && dir.back() == '/';
    if (slashed) {
        trimmed = dir;
        while (trimmed.size() > 1 && trimmed.back() == '/')
            trimmed.pop_back();
    }
    const NativePath& path = slashed ? trimmed : dir;
    if (readAgain(path))
        return true;
    clear();
    releaseFolder();

    bool followed = false;
    int fd = openFolder(path, &followed);
    HeldFolders& held = HeldFolders::ofThisThread();
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && held.count() > 0) {
        held.releaseAll(); // their listers open their folders again when they need them
        fd = openFolder(path, &followed);
    }
    if (fd < 0)
        return false;
    ino_t self = 0;
    if (!read(path, fd, &self, names_, entries_, nullptr)) {
        ::close(fd);
        clear();
        return false; // a folder read halfway is not a listing
    }
    // A folder reached through a link is not kept: its path does not name it alone.
    if (!followed && self != 0)
        held_ = held.hold(path, fd, self);
    if (held_ == 0)
        ::close(fd);
    sort();
    return true;
}

// An unchanged folder gives the same entries in the same order (the order is the file
// system's, which only a change of the folder changes), and keeps its sorted order.
bool DirectoryLister::readAgain(const NativePath& path)
{
    ino_t inode = 0;
    const int fd = HeldFolders::ofThisThread().descriptor(held_, path, &inode);
    if (fd < 0 || !stillNamed(path, inode) || ::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    ino_t self = 0;
    Reading& reading = Reading::ofThisThread();
    bool same = false;
    if (!read(path, fd, &self, reading.names, reading.entries, &same) || self != inode)
        return false; // opened anew, as a first reading is
    if (same)
        return true;
    // The thread's storage takes the old listing's in exchange: nothing is copied.
    names_.swap(reading.names);
    entries_.swap(reading.entries);
    sort();
    return true;
}

DirectoryLister::Reading& DirectoryLister::Reading::ofThisThread()
{
    thread_local Reading reading;
    return reading;
}

namespace {

// Eight bytes with the ASCII capitals among them in lower case, all at once: a byte gets
// 0x20 where its low seven bits lie in 'A'..'Z' and its own high bit is clear.
uint64_t foldAsciiWord(uint64_t word)
{
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    const uint64_t low = word & ~highs;
    const uint64_t fromA = low + (0x80 - 'A') * ones;     // high bit: at least 'A'
    const uint64_t pastZ = low + (0x80 - 'Z' - 1) * ones; // high bit: past 'Z'
    const uint64_t capitals = fromA & ~pastZ & ~word & highs;
    return word | (capitals >> 2);
}

// How many bytes every name of the listing begins with alike, byte for byte.
template <class Entries>
size_t commonPrefix(const char* names, const Entries& entries)
{
    if (entries.empty())
        return 0;
    const char* first = names + entries.front().offset;
    size_t common = entries.front().length;
    for (const auto& entry : entries) {
        const char* name = names + entry.offset;
        size_t same = 0;
        const size_t most = std::min<size_t>(common, entry.length);
        while (same < most && name[same] == first[same])
            ++same;
        common = same;
        if (common == 0)
            break;
    }
    return common;
}

// Eight folded bytes from `at` as one big-endian number, the first byte the highest, those
// past the name's `rest` bytes zero.
uint64_t keyAt(const char* at, size_t rest)
{
    if (rest == 0)
        return 0;
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return rest >= 8 ? word : word & (~uint64_t{0} << (8 * (8 - rest)));
}

} // namespace

// Sorted by the folded names, compared with memcmp: the same order as nameLess, without
// folding each byte again in every comparison. The bytes that every name of the folder
// begins with alike order nothing, and are skipped. Each name's next sixteen folded bytes,
// read as two big-endian numbers padded with zeros, order two names alone wherever they
// differ there (no name holds a zero byte, so a shorter name's padding sorts it first, as a
// prefix comes first): a root of thousands of "Plugin 0..." folders sorts by numbers. Only
// names that agree there are compared further.
void DirectoryLister::sort()
{
    // Until it is made anew, a failure leaves the lister with nothing to step through
    // rather than the order of the folder it read before.
    sorted_.clear();
    Reading& reading = Reading::ofThisThread();
    NativePath& folded = reading.folded;
    // Whole words, and sixteen bytes more, so that every key is a load of eight bytes and
    // the padding reads as zeros.
    const size_t whole = names_.size() / 8;
    const size_t tail = names_.size() % 8;
    folded.assign(whole * 8 + 24, '\0');
    char* into = folded.data();
    const char* from = names_.data();
    for (size_t i = 0; i < whole; ++i, from += 8, into += 8) {
        uint64_t word;
        std::memcpy(&word, from, sizeof word);
        word = foldAsciiWord(word);
        std::memcpy(into, &word, sizeof word);
    }
    if (tail > 0) {
        uint64_t word = 0;
        std::memcpy(&word, from, tail);
        word = foldAsciiWord(word);
        std::memcpy(into, &word, sizeof word);
    }
    const size_t skip = commonPrefix(names_.data(), entries_);
    std::vector<Reading::Keyed>& keyed = reading.keyed;
    keyed.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const size_t rest = entry.length - skip;
        const char* at = folded.data() + entry.offset + skip;
        keyed[i] = {keyAt(at, rest), rest > 8 ? keyAt(at + 8, rest - 8) : 0,
                    static_cast<uint32_t>(i)};
    }
    std::sort(keyed.begin(), keyed.end(),
              [this, &folded, skip](const Reading::Keyed& left, const Reading::Keyed& right) {
                  if (left.key != right.key)
                      return left.key < right.key;
                  if (left.more != right.more)
                      return left.more < right.more;
                  const Entry& a = entries_[left.index];
                  const Entry& b = entries_[right.index];
                  const size_t known = skip + 16; // equal so far
                  const size_t shorter = std::min(a.length, b.length);
                  if (shorter > known) {
                      const int order =
                          std::memcmp(folded.data() + a.offset + known,
                                      folded.data() + b.offset + known, shorter - known);
                      if (order != 0)
                          return order < 0;
                  }
                  if (a.length != b.length)
                      return a.length < b.length;
                  return std::memcmp(names_.data() + a.offset + skip,
                                     names_.data() + b.offset + skip, a.length - skip) < 0;
              });
    sorted_.resize(entries_.size());
    for (size_t i = 0; i < sorted_.size(); ++i)
        sorted_[i] = entries_[keyed[i].index];
}

// The entries are read with getdents64 straight into a buffer on the stack, and collected in
// one block of names and one of entries: the lister's own for a first reading (a scan's
// lister serves one folder after another, and its storage, grown once, serves them all),
// the thread's Reading for a second one, which is compared with the first. The folder's
// own entry "." gives its inode, by which a later reading knows it again.
bool DirectoryLister::read(const NativePath& path, int folder, ino_t* self, NativePath& names,
                           std::vector<Entry>& entries, bool* same)
{
    names.clear();
    entries.clear();
    // A second reading is compared with the listing the lister holds as it arrives: while
    // it agrees, nothing is copied; where it first differs, the part that agreed is copied
    // over and the rest collected as a first reading is.
    bool agreeing = same != nullptr;
    size_t agreed = 0;      // entries that agreed so far
    size_t agreedBytes = 0; // and their names' bytes
    // The bytes of `names` collected so far. The string is grown ahead, by what is left of
    // the buffer at hand (more than its names), and cut to this at the end: a name is then
    // a copy into room already made, not an append that checks and may grow each time.
    size_t used = 0;
    // Where the reading first differs: it holds, from then on, the part that agreed.
    auto stopAgreeing = [&] {
        agreeing = false;
        names.assign(names_.data(), agreedBytes);
        used = agreedBytes;
        entries.assign(entries_.begin(), entries_.begin() + static_cast<ptrdiff_t>(agreed));
    };
    alignas(struct dirent64) char buffer[16384];
    for (;;) {
        const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
        if (got < 0) {
            names.resize(used);
            return false;
        }
        if (got == 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            const size_t left = static_cast<size_t>(got - at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                if (name[1] == '\0')
                    *self = entry->d_ino;
                continue;
            }
            Entry item;
            item.length = static_cast<uint32_t>(std::strlen(name));
            if (entry->d_type == DT_DIR) {
                item.isDir = true;
            } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                // Follow links: a link to a folder lists as a folder, unless another link led
                // to that folder before (FollowedLinks). A broken link is a file.
                struct stat st;
                item.isDir = ::fstatat(folder, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
                if (item.isDir && FollowedLinks::active() && isLink(folder, name, entry->d_type))
                    item.isDir = mayFollowLink(path, std::string_view(name, item.length), st);
            }
            if (agreeing) {
                item.offset = static_cast<uint32_t>(agreedBytes);
                if (agreed < entries_.size() && entries_[agreed] == item &&
                    std::memcmp(names_.data() + item.offset, name, item.length) == 0) {
                    ++agreed;
                    agreedBytes += item.length;
                    continue;
                }
                stopAgreeing();
            }
            item.offset = static_cast<uint32_t>(used);
            if (names.size() < used + item.length)
                names.resize(used + left);
            std::memcpy(names.data() + used, name, item.length);
            used += item.length;
            entries.push_back(item);
        }
    }
    names.resize(used);
    if (agreeing && agreed < entries_.size()) // entries gone from the end
        stopAgreeing();
    if (same)
        *same = agreeing;
    return true;
}

const NativePath& DirectoryLister::name() const
{
    const std::string_view name = nameView();
    current_.assign(name.data(), name.size());
    return current_;
}

} // namespace r13
