/*
 * Builds hostile inputs for tests and runs code where its crash or hang can be observed. Work runs
 * either in a bare fork or as the host binary behind two pipes, and both paths turn the wait
 * status into a ChildEnd. DeepTree and removeTreeAt move one folder at a time through descriptors,
 * so no call needs a full path, and each step closes the descriptor it leaves. The picture
 * builders write headers whose claimed size is independent of the few data bytes that follow.
 * Failures to set something up are mostly thrown as runtime_error, while removal reports by its
 * return value.
 */
#include "hostile/HostileSupport.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace r13::test {

// ------------------------------------------------------------------------------ probe

const char* const kProbeSymbols = "#ifndef HOSTILE_SYMBOLS_H\n"
                                  "#define HOSTILE_SYMBOLS_H\n"
                                  "enum {\n"
                                  "    DLG_HOSTILE = 12001,\n"
                                  "    IDC_HOSTILE_LIST,\n"
                                  "    IDC_HOSTILE_AREA,\n"
                                  "    IDS_HOSTILE_TEXT = 12010\n"
                                  "};\n"
                                  "#endif\n";

const char* const kProbeStrings = "// The probe's one text.\n"
                                  "IDS_HOSTILE_TEXT \"a probe\"\n";

// The class and widget names repeat the enumerators of kProbeSymbols, so renaming one means
// renaming both. By the enum's counting, the list is 12002 and the area 12003.
const char* const kProbeDialog = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>DLG_HOSTILE</class>
 <widget class="QWidget" name="DLG_HOSTILE">
  <property name="windowTitle">
   <string>Probe</string>
  </property>
  <layout class="QVBoxLayout" name="layout">
   <item>
    <widget class="QListWidget" name="IDC_HOSTILE_LIST"/>
   </item>
   <item>
    <widget class="QWidget" name="IDC_HOSTILE_AREA">
     <property name="geometry">
      <rect><x>0</x><y>0</y><width>100</width><height>40</height></rect>
     </property>
    </widget>
   </item>
  </layout>
 </widget>
</ui>
)";

NativePath installProbe(const TestTree& tree)
{
    const NativePath folder = joinPath(tree.startupPlugins(), "Probe");
    TestTree::installModule(folder, builtModule("hostileprobe"));
    TestTree::write(joinPath(folder, "res/c4d_symbols.h"), kProbeSymbols);
    TestTree::write(joinPath(folder, "res/strings_en/strings.txt"), kProbeStrings);
    TestTree::write(joinPath(folder, "res/dialogs/DLG_HOSTILE.ui"), kProbeDialog);
    return folder;
}

void writeBytes(const NativePath& path, const QByteArray& bytes)
{
    // The length is passed explicitly, so zero bytes inside the data do not end the content early.
    TestTree::write(path, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void writeSparse(const NativePath& path, long long size)
{
    // truncate() needs an existing file, and starting from an empty one makes the whole length a
    // hole.
    TestTree::write(path, std::string());
    if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0)
        throw std::runtime_error("cannot make a sparse file " + path);
}

QStringList linesStartingWith(const QStringList& lines, const QString& prefix)
{
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            found << line;
    }
    return found;
}

bool breaksTheLine(const QString& line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // Covers the C0 controls (tab included), DEL with the C1 controls (U+0085, next line,
        // among them), and the Unicode line and paragraph separators. A line split at '\n' can
        // still hold the others.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

// ----------------------------------------------------------------------- child process

std::string ChildEnd::describe() const
{
    if (exited)
        return "exited with " + std::to_string(status);
    // Tested before the general case because the guard is an alarm() whose default action kills
    // the process with SIGALRM.
    if (signal == SIGALRM)
        return "hung: still running when the guard ran out";
    return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

namespace {

// AddressSanitizer reserves terabytes of address space for its shadow and maps more as it
// goes; a cap on the address space would only stop it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCapWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces the sanitizer by a macro, Clang through __has_feature. The test is nested because
// a preprocessor without __has_feature could not parse the call in the same condition.
constexpr bool kAddressSpaceCapWorks = false;
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif

// The first field of statm is the total program size in pages. If it cannot be read, pages is 0
// and the result is 0.
long long addressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    statm >> pages;
    return pages * ::sysconf(_SC_PAGESIZE);
}

} // namespace

ChildEnd runInChild(const std::function<int()>& work, unsigned guardSeconds,
                    long long addressSpaceBytes)
{
    // Text still buffered at the fork would exist in both processes and come out twice, since the
    // child flushes too.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        if (addressSpaceBytes > 0 && kAddressSpaceCapWorks) {
            // RLIMIT_AS counts what is already mapped, so the allowance goes on top: with 200 MiB
            // in use and 64 MiB asked for, the cap is 264 MiB.
            const rlim_t cap = static_cast<rlim_t>(addressSpaceInUse() + addressSpaceBytes);
            const struct rlimit limit {
                cap, cap
            };
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::alarm(guardSeconds);
        int result = 100;
        try {
            result = work();
        } catch (...) {
            // An exception must not unwind into the child's copy of the test runner, which would
            // then go on running tests. It becomes exit status 101, so work should not return 101
            // itself.
            result = 101;
        }
        // _exit() skips static destructors and exit handlers, which belong to the parent, but it
        // also skips the stdio flush, so that is done by hand.
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ChildEnd end;
    end.exited = WIFEXITED(status);
    // Only one half is filled in: an exit leaves signal at 0, a kill leaves status at -1.
    end.status = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

BinaryRun runHostBinary(const std::vector<NativePath>& arguments,
                        const std::function<void()>& beforeStart)
{
    const NativePath host = hostExecutable();
    // The pointers are borrowed from host and arguments, which outlive the execv. The casts only
    // satisfy its signature.
    std::vector<char*> argv{const_cast<char*>(host.c_str())};
    for (const NativePath& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the host. The copies dup2 makes at 1 and 2
    // do not inherit the flag and stay open.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        if (::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0)
            ::_exit(120);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::alarm(120); // a guard against a hang, far beyond any healthy run
        // Runs after the redirection, so it can close or replace the host's output, and after the
        // alarm, which stays pending across execv. Statuses 120 and 121 mark a host that was never
        // started.
        if (beforeStart)
            beforeStart();
        ::execv(host.c_str(), argv.data());
        ::_exit(121);
    }
    ::close(out[1]);
    ::close(err[1]);
    BinaryRun run;
    // Both pipes are watched together: reading one to its end first could leave the host blocked
    // on a full second pipe. The parent's write ends had to be closed before this, or end of file
    // would never come.
    struct pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        if (::poll(streams, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0)
                continue;
            char buffer[4096];
            // One read per wake-up is enough, as poll reports again while data remains. A hang-up
            // also sets revents, and the read then returns 0 once the pipe is drained.
            const ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(streams[i].fd);
                // poll ignores negative descriptors, so the finished stream drops out while the
                // other goes on.
                streams[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.end.exited = WIFEXITED(status);
    run.end.status = run.end.exited ? WEXITSTATUS(status) : -1;
    run.end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

// ------------------------------------------------------------------------- deep trees

namespace {

// With O_NOFOLLOW a symbolic link in the last element fails to open, so a walk down cannot leave
// the tree through a link.
const int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

// Each level is made and opened relative to the one above. A failed step sets the descriptor to
// -1, which ends the loop and leads to the throw. The name function must give the same answer for
// the same level each time, because path(), open() and the destructor call it again.
DeepTree::DeepTree(const NativePath& root, int depth, std::function<NativePath(int)> name)
    : root_(root), depth_(depth), name_(std::move(name))
{
    TestTree::makeFolder(root_);
    int folder = ::open(root_.c_str(), kFolderFlags);
    for (int level = 1; folder >= 0 && level <= depth_; ++level) {
        const NativePath element = name_(level);
        const int next = ::mkdirat(folder, element.c_str(), 0755) == 0
                             ? ::openat(folder, element.c_str(), kFolderFlags)
                             : -1;
        ::close(folder);
        folder = next;
    }
    if (folder < 0)
        throw std::runtime_error("cannot build the deep tree below " + root_);
    ::close(folder);
}

DeepTree::~DeepTree()
{
    // Removing level 1 takes the whole chain with it; the root folder itself stays.
    const int folder = ::open(root_.c_str(), kFolderFlags);
    if (folder >= 0) {
        removeTreeAt(folder, name_(1));
        ::close(folder);
    }
}

NativePath DeepTree::path(int level) const
{
    // The result may be longer than system calls accept. path(0) is the root, path(2) is
    // root/name(1)/name(2).
    NativePath path = root_;
    for (int i = 1; i <= level; ++i)
        path += "/" + name_(i);
    return path;
}

int DeepTree::open(int level) const
{
    // Descends one element per call, so the length of the whole path does not matter. The caller
    // owns the returned descriptor.
    int folder = ::open(root_.c_str(), kFolderFlags);
    for (int i = 1; folder >= 0 && i <= level; ++i) {
        const int next = ::openat(folder, name_(i).c_str(), kFolderFlags);
        ::close(folder);
        folder = next;
    }
    return folder;
}

void DeepTree::makeFolder(int level, const NativePath& relative) const
{
    const int folder = open(level);
    // mkdirat creates just the last element, so folders leading to it must exist, and an existing
    // one counts as a failure.
    const bool made = folder >= 0 && ::mkdirat(folder, relative.c_str(), 0755) == 0;
    if (folder >= 0)
        ::close(folder);
    if (!made)
        throw std::runtime_error("cannot make " + relative + " at level " + std::to_string(level));
}

void DeepTree::write(int level, const NativePath& file, const std::string& content) const
{
    const int folder = open(level);
    const int fd =
        folder >= 0 ? ::openat(folder, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755)
                    : -1;
    if (folder >= 0)
        ::close(folder);
    const bool written =
        fd >= 0 && ::write(fd, content.data(), content.size()) == ssize_t(content.size());
    if (fd >= 0)
        ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + file + " at level " + std::to_string(level));
}

void DeepTree::link(int level, const NativePath& name, const NativePath& target) const
{
    const int folder = open(level);
    // The target is stored as text and not checked, so it may dangle. A relative one is resolved
    // from the folder holding the link.
    const bool made = folder >= 0 && ::symlinkat(target.c_str(), folder, name.c_str()) == 0;
    if (folder >= 0)
        ::close(folder);
    if (!made)
        throw std::runtime_error("cannot link " + name + " at level " + std::to_string(level));
}

std::vector<NativePath> DeepTree::list(int level) const
{
    std::vector<NativePath> names;
    const int folder = open(level);
    if (folder < 0)
        return names;
    // On success the stream owns the descriptor and closedir() closes it; only on failure is it
    // closed here. A level that cannot be opened yields the same empty list as an empty folder.
    DIR* entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    // readdir gives no fixed order, so sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

bool removeTreeAt(int parent, const NativePath& name)
{
    struct stat st;
    // A name that is already absent counts as removed.
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parent, name.c_str(), 0) == 0;

    // Down to the first folder that holds no folder, removing files on the way; then that
    // folder goes, and the walk goes on from its parent ("..", since the full path may be
    // too long to name). Only the current folder is open, however deep the tree.
    std::vector<NativePath> below;
    // below holds the names entered beneath `name`, innermost last. For a/b/c, the walk enters b
    // and c, finds c empty, opens its "..", removes c from b, then b from a, and finally a from
    // parent.
    int current = ::openat(parent, name.c_str(), kFolderFlags);
    while (current >= 0) {
        NativePath sub;
        // closedir() would close current, so the stream gets a duplicate. The two share a read
        // position, which does no harm because current is freshly opened on each step down or up.
        if (DIR* entries = ::fdopendir(::dup(current))) {
            while (const dirent* entry = ::readdir(entries)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                struct stat info;
                if (::fstatat(current, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(info.st_mode)) {
                    // Copied, since entry is gone after closedir(). Stopping at the first
                    // subfolder is enough: the folder is listed again from its start when the walk
                    // returns.
                    sub = entry->d_name;
                    break;
                }
                ::unlinkat(current, entry->d_name, 0);
            }
            ::closedir(entries);
        }
        if (!sub.empty()) {
            const int next = ::openat(current, sub.c_str(), kFolderFlags);
            ::close(current);
            current = next;
            below.push_back(sub);
            continue;
        }
        // No names left means current is `name` itself, now to be removed from parent.
        if (below.empty()) {
            ::close(current);
            return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
        }
        const int up = ::openat(current, "..", kFolderFlags);
        ::close(current);
        current = up;
        // An entry that could not be deleted makes this removal fail. Giving up here matters, as
        // the walk would otherwise enter the same folder again and again.
        if (current < 0 || ::unlinkat(current, below.back().c_str(), AT_REMOVEDIR) != 0)
            break;
        below.pop_back();
    }
    if (current >= 0)
        ::close(current);
    return false;
}

// --------------------------------------------------------------------------- pictures

QByteArray encodedPicture(const char* format, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The top byte is alpha, so the picture is opaque.
    image.fill(0xFF336699);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error(std::string("Qt cannot write ") + format);
    return bytes;
}

namespace {

// The bitwise, reflected CRC-32 that PNG uses. 0u - (crc & 1u) is all ones or zero, so the
// polynomial is applied only when the bit shifted out is 1.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// Emits the low `size` bytes, lowest first: 258 in two bytes becomes 02 01. Higher bytes are
// dropped.
void appendLittleEndian(QByteArray& bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    // The length counts the data alone, while the checksum covers type and data. An empty IEND
    // thus has length 0 and still a checksum.
    appendBigEndian(png, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    png += typed;
    appendBigEndian(png, crc32(typed));
}

} // namespace

QByteArray pngClaiming(quint32 width, quint32 height)
{
    // Lengths are given explicitly throughout because the later literals contain zero bytes. The
    // file is 65 bytes whatever it claims: 8 for the signature, then chunks of 25, 20 and 12.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no filter, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)); // an empty stream
    appendChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray tiffClaiming(quint32 width, quint32 height)
{
    struct Tag {
        quint32 tag, type, value;
    };
    const quint32 kShort = 3, kLong = 4;
    const int entries = 9;
    // Header, entry count, nine entries of 12 bytes and the next-directory offset: 8 + 2 + 108 + 4
    // = 122, where the strip begins. Adding a tag means changing entries, and the offset follows.
    const quint32 dataOffset = 8 + 2 + entries * 12 + 4;
    // TIFF wants the tags in ascending order. Rows per strip (278) equals the height, so one strip
    // is declared, and its byte count (279) matches the 4 bytes appended at the end.
    const Tag tags[entries] = {
        {256, kLong, width}, {257, kLong, height}, {258, kShort, 8},
        {259, kShort, 1},    {262, kShort, 1},     {273, kLong, dataOffset},
        {277, kShort, 1},    {278, kLong, height}, {279, kLong, 4},
    };
    QByteArray tiff("II*\0", 4);
    appendLittleEndian(tiff, 8, 4);
    appendLittleEndian(tiff, entries, 2);
    for (const Tag& tag : tags) {
        appendLittleEndian(tiff, tag.tag, 2);
        appendLittleEndian(tiff, tag.type, 2);
        appendLittleEndian(tiff, 1, 4);
        // Short values also take the full four-byte field. In little-endian order the value lands
        // in the first two bytes, where a reader looks for it, and the rest are zero.
        appendLittleEndian(tiff, tag.value, 4);
    }
    appendLittleEndian(tiff, 0, 4); // no further directory
    tiff.append("\x10\x20\x30\x40", 4);
    return tiff;
}

} // namespace r13::test
