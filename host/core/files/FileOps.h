#pragma once
// Path operations of the function table that work on native bytes: the rename that never
// replaces, the suffix rules, and the conversions between paths and text.
//
// Suffix rules: a path's suffix is the text after the last '.' of its last element; a '.'
// in a folder name does not count, and a last element without '.' has no suffix.

#include "core/common/NativePath.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>

namespace r13 {

// Opens a path like open(2) (O_CLOEXEC added), also one longer than PATH_MAX, which the
// file system allows in a deep tree but open(2) refuses: such a path is opened in pieces
// shorter than PATH_MAX, each relative to the folder opened before it. -1 with errno set
// on failure (ENAMETOOLONG for one element longer than PATH_MAX).
int openPath(const NativePath& path, int flags, mode_t mode = 0);

// Reads what `fd` holds into `bytes`, at most `limit` + 1 bytes: one byte over the limit
// tells a file too large, and a device that never ends (/dev/zero) cannot make the host read
// without end. False, with errno set, when a read fails.
bool readUpTo(int fd, qsizetype limit, QByteArray& bytes);
// The same for a descriptor that may be a pipe or a FIFO whose writer is slow or never
// closes, opened with O_NONBLOCK: waits for each piece with poll, and gives up (false,
// errno EINTR) as soon as `stopFd` is readable (a negative one is not watched), so that a
// signal that ends the host (ProcessEnd::notifier) is not held up by the read.
bool readUpToUnless(int fd, qsizetype limit, QByteArray& bytes, int stopFd);

// A path's folder, opened, and its last element, for the *at calls on a path of any
// length: a path shorter than PATH_MAX is handed on whole with AT_FDCWD, so the common case
// costs nothing extra; a longer one has its folder opened through openPath, once, however
// many calls follow.
class PathAt {
public:
    // `path` must outlive this object: a short path is used in place, not copied.
    explicit PathAt(const NativePath& path);
    explicit PathAt(NativePath&&) = delete;
    ~PathAt();
    PathAt(const PathAt&) = delete;
    PathAt& operator=(const PathAt&) = delete;

    // False, with errno set, when the folder cannot be opened.
    bool ok() const { return ok_; }
    int folder() const { return folder_ >= 0 ? folder_ : AT_FDCWD; }
    const char* name() const { return name_; }

private:
    int folder_ = -1;
    const char* name_ = "";
    NativePath lastElement_; // the name, for a path longer than PATH_MAX
    bool ok_ = false;
};

// stat(2) or, with followLink false, lstat(2) for a path of any length. False with errno
// set on failure.
bool statPath(const NativePath& path, struct stat* info, bool followLink = true);

// Renames atomically and never replaces an existing `to` (renameat2 with
// RENAME_NOREPLACE); either path may be longer than PATH_MAX. Where the file system lacks that
// flag, a regular file is renamed by linkThenUnlink; anything else is refused. A `to` that is
// already a second name of the regular file `from` (a linkThenUnlink stopped between its
// steps) is no clash: the old name is removed, and the rename is done. False when refused or
// failed; errno tells why.
bool renameNoReplace(const NativePath& from, const NativePath& to);

// The fallback of renameNoReplace, public so that it can be tested on file systems that
// have the flag: link() refuses an existing target, then the old name is removed. Regular
// files only; if the old name cannot be removed the new one is removed again. Not atomic: a
// process stopped between the two steps leaves the file under both names, which the next
// rename of it finishes (see renameNoReplace).
bool linkThenUnlink(const NativePath& from, const NativePath& to);

// Whether the path's suffix equals `suffix`, ignoring letter case (Unicode case folding
// of the suffix's bytes read as UTF-8; a suffix that is not valid UTF-8 equals no text).
bool checkSuffix(std::string_view path, QStringView suffix);

// The path without its last suffix and that suffix's '.': a.b.pyp -> a.b,
// a.b.pyp_DEACT -> a.b.pyp; a path without a suffix is unchanged.
NativePath clearSuffix(const NativePath& path);

// The path with `suffix` in place of its last suffix, or with "." + suffix appended when
// it has none: setSuffix(clearSuffix("a.b.pyp"), "pyp_DEACT") == "a.b.pyp_DEACT".
NativePath setSuffix(const NativePath& path, const QString& suffix);

// The path as text, for display and searching (QFile::decodeName: UTF-8, with bytes that
// are not UTF-8 shown as replacement characters). Not for going back to a path.
QString pathToText(std::string_view path);

// A path's text as pathToText gives it, for a caller that only looks at it and lets it go,
// as a list does for every name it shows: a path of ordinary length is decoded into this
// object's own storage, with no QString made, and one of ASCII alone is widened byte by
// byte, since every system encoding agrees with ASCII on its 128 characters.
class PathTextView {
public:
    explicit PathTextView(std::string_view path);
    PathTextView(const PathTextView&) = delete;
    PathTextView& operator=(const PathTextView&) = delete;

    QStringView text() const { return spilled_ ? QStringView(long_) : QStringView(units_, size_); }

private:
    char16_t units_[512]; // UTF-8 never takes more units than bytes
    qsizetype size_ = 0;
    QString long_; // a path too long for units_
    bool spilled_ = false;
};

// Text as a path (QFile::encodeName: UTF-8).
NativePath textToPath(const QString& text);

// The canonical path (links resolved, no "." or ".."), or empty when it cannot be resolved
// (also when it would be longer than PATH_MAX).
NativePath realPath(const NativePath& path);

} // namespace r13
