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

// A path of the table as the system's wide path: separators made backslashes, and a drive
// path or a UNC path given the "\\?\" prefix, which lifts MAX_PATH (260 characters) and
// takes the path as it stands. Any other path (relative) is only converted.
std::wstring systemPath(const std::string& path);

// The folder `path` joined with `name`, one backslash between.
std::string joinPath(const std::string& folder, const std::string& name);

// One entry of a folder: its name (UTF-8) and whether it is a folder (a link or junction to
// one counts).
struct FolderEntry {
    std::string name;
    bool folder;
};
// Appends a folder's entries, in the system's order, without "." and ".."; FALSE when the
// folder cannot be read.
bool readFolder(const std::string& folder, std::vector<FolderEntry>& entries);

} // namespace r13::test
