#pragma once
// What the hostile-input tests share: the probe module with a res folder of a test's
// choosing, a child process that a crash or a hang cannot take the test run down with,
// folder chains deeper than PATH_MAX, and picture files made byte by byte.

#include "support/HostHarness.h"
#include "support/TestTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace r13::test {

// ------------------------------------------------------------------------------ probe

// The probe's commands (tests/modules/hostileprobe.cpp).
constexpr int32_t kProbeDialogCommand = 1057400;
constexpr int32_t kProbePictureCommand = 1057401;
constexpr int32_t kProbeStringCommand = 1057402;

// A res folder the probe loads without a word: its symbols, its English strings and its
// dialog with a list view and a user area.
extern const char* const kProbeSymbols;
extern const char* const kProbeStrings;
extern const char* const kProbeDialog;

// Installs the probe as <start-up>/plugins/Probe/ with the good res folder; returns that
// folder.
NativePath installProbe(const TestTree& tree);

// Writes `bytes` to `path` exactly (folders made as needed).
void writeBytes(const NativePath& path, const QByteArray& bytes);
// A file of `size` bytes that takes no room: a hole, read back as zeros.
void writeSparse(const NativePath& path, long long size);

// The lines of `lines` that begin with `prefix`.
QStringList linesStartingWith(const QStringList& lines, const QString& prefix);
// A line that breaks in two, or carries a control character, when written out.
bool breaksTheLine(const QString& line);

// ----------------------------------------------------------------------- child process

struct ChildEnd {
    bool exited = false; // ended by exit(), with `status`
    int status = -1;
    int signal = 0; // or killed by this signal (SIGALRM: the guard ran out)
    std::string describe() const;
};

// Runs `work` in a child process, which exits with its result, and waits for it. A crash
// or a hang (the guard is an alarm after `guardSeconds`, far beyond any healthy run) ends
// only the child. addressSpaceBytes, when not 0, caps the child's address space above what
// it uses at the fork, so that a large allocation fails there (not under AddressSanitizer,
// whose shadow memory a cap would starve).
ChildEnd runInChild(const std::function<int()>& work, unsigned guardSeconds = 60,
                    long long addressSpaceBytes = 0);

// The r13host binary run with exactly these arguments, as bytes: a path that is not UTF-8
// reaches it as it is, which QProcess's text arguments cannot carry. Its standard output and
// error are collected through pipes; `beforeStart`, when given, runs in the child just before
// the host starts (limits, a closed output), and the desktop front-end draws off screen.
struct BinaryRun {
    ChildEnd end;
    std::string out;
    std::string err;
};
BinaryRun runHostBinary(const std::vector<NativePath>& arguments,
                        const std::function<void()>& beforeStart = {});

// ------------------------------------------------------------------------- deep trees

// A chain of folders below `root`, level 1 directly in it, made and removed with *at
// calls relative to the folder above, since the full paths exceed PATH_MAX. Removed (with
// everything below it) when destroyed, before the TestTree around it.
class DeepTree {
public:
    // name(level) names the folder of each level, 1 to depth.
    DeepTree(const NativePath& root, int depth, std::function<NativePath(int)> name);
    ~DeepTree();
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    int depth() const { return depth_; }
    NativePath name(int level) const { return name_(level); }
    // The full path of a level's folder (0: the root).
    NativePath path(int level) const;

    // Makes a folder (one element, or several below folders made before) in a level's folder.
    void makeFolder(int level, const NativePath& relative) const;
    // Writes a file into a level's folder (`file` may lead through folders made before).
    void write(int level, const NativePath& file, const std::string& content = std::string()) const;
    // Makes a symbolic link in a level's folder.
    void link(int level, const NativePath& name, const NativePath& target) const;
    // The names in a level's folder, sorted.
    std::vector<NativePath> list(int level) const;

private:
    // The level's folder, opened (a descriptor to close), or -1.
    int open(int level) const;

    NativePath root_;
    int depth_;
    std::function<NativePath(int)> name_;
};

// Removes `name` in the folder `parent` with everything below it, however deep, without
// following links. False when something stayed.
bool removeTreeAt(int parent, const NativePath& name);

// --------------------------------------------------------------------------- pictures

// A good picture of width x height encoded as `format` ("PNG", "TIFF") by Qt.
QByteArray encodedPicture(const char* format, int width, int height);
// A PNG whose header claims width x height, with a one-byte image stream.
QByteArray pngClaiming(quint32 width, quint32 height);
// A TIFF whose directory claims width x height, 8-bit grey, one strip of a few bytes.
QByteArray tiffClaiming(quint32 width, quint32 height);

} // namespace r13::test
