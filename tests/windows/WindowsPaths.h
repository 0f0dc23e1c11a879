#pragma once
// Text, paths and folders as the Windows test host hands them across the table and to the
// system.
//
// The table speaks UTF-8 paths (r13_abi.h); the system speaks UTF-16 names, which may hold
// an unpaired surrogate (NTFS takes any 16-bit units). Such a name is written as WTF-8: the
// surrogate encoded on its own, as UTF-8 encodes any other code point below 0x10000. So
// every name the system gives survives the trip into a module and back, unit for unit.

#include <string>
#include <vector>

namespace r13::test {

// UTF-16 units as UTF-8 (WTF-8 for an unpaired surrogate).
std::string toUtf8(const std::u16string& units);
// UTF-8 (or WTF-8) as UTF-16 units. An invalid byte becomes U+FFFD; the host never makes one.
std::u16string toUtf16(const std::string& bytes);

// A drive path or a UNC path without its "." and ".." elements, resolved as the system
// resolves a path without the "\\?\" prefix: textually, each ".." taking away the element
// before it, never the drive or the share. Only those elements go (with the separators
// before them); every other separator stays as it came, and so does a name that ends in a
// dot or a space, which the system's own resolving would cut. Any other path (relative)
// is returned as it is.
std::string normalPath(const std::string& path);

// UTF-8 text as the system's wide characters, converted and nothing else.
std::wstring wide(const std::string& text);

// A path of the table as the system's wide path: separators made backslashes, and a drive
// path or a UNC path made normal (normalPath, and no doubled separator) and given the
// "\\?\" prefix, which lifts MAX_PATH (260 characters) and makes the system take the path
// as it stands, "." and ".." as names. Any other path (relative) is only converted.
std::wstring systemPath(const std::string& path);

// The folder `path` joined with `name`, one backslash between.
std::string joinPath(const std::string& folder, const std::string& name);

// One entry of a folder: its name (UTF-8), whether it is a folder (a link or junction to
// one counts) and whether it is a link (a reparse point: a symbolic link or a junction).
struct FolderEntry {
    std::string name;
    bool folder;
    bool link = false;
};
// Appends a folder's entries, in the system's order, without "." and ".."; FALSE when the
// folder cannot be read.
bool readFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// Whether `folder` is a link (a reparse point) that leads to one of the folders its own
// path passes through: the drive's or the share's root and each textual prefix of the path
// that ends before a separator (the current folder and those for a relative path). Folders
// are compared by volume and file index. A listing that refuses such a folder keeps every
// recursive walk finite: a walk without end must take link steps again and again, and as
// there are only finitely many real folders, one of those steps lands on a folder its own
// path has passed through already.
bool closesLinkCycle(const std::string& folder);

} // namespace r13::test
