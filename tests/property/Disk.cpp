/*
 * Takes a snapshot of a folder tree, keeping folders and file contents by full path, and compares
 * two such snapshots. Reading walks the real file system once; after that, listing and moving work
 * on the snapshot alone, so a copy can be altered without touching the disk. Two comparisons build
 * on it: one names each path that differs from an expected tree, the other follows each file by
 * its contents and needs no expected tree.
 */
#include "property/Disk.h"

#include "core/files/DirectoryLister.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {

namespace {

// A file that cannot be opened gets a placeholder as its contents, so two of them in one tree
// count as equal contents and stop expectCommitPromise.
std::string contentsOf(const NativePath& path)
{
    std::string contents;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable>";
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        contents.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return contents;
}

// readlink writes no closing zero, so the returned length sets the end of the text. A failure
// gives an empty path.
NativePath linkTarget(const NativePath& path)
{
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length > 0 ? NativePath(target, static_cast<size_t>(length)) : NativePath();
}

// Calls itself for each sub-folder. The folder is recorded before it is opened, so one that cannot
// be read still stands in the snapshot, beside a test failure.
void readFolder(Disk& disk, const NativePath& folder)
{
    disk.folders.insert(folder);
    DIR* handle = ::opendir(folder.c_str());
    if (!handle) {
        ADD_FAILURE() << "cannot read " << disk.shown(folder);
        return;
    }
    // The names are gathered and the handle closed before going deeper, so one handle at a time is
    // open however deep the tree.
    std::vector<NativePath> names;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(handle);
    for (const NativePath& name : names) {
        const NativePath path = joinPath(folder, name);
        // lstat looks at the link itself, so a link to a folder becomes one file entry and the
        // walk never leaves the tree.
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            ADD_FAILURE() << "cannot read " << disk.shown(path);
        else if (S_ISDIR(info.st_mode))
            readFolder(disk, path);
        else if (S_ISLNK(info.st_mode))
            disk.files[path] = "<link to " + linkTarget(path) + ">";
        else
            disk.files[path] = contentsOf(path);
    }
}

// Folds A to Z alone, whatever the locale; bytes from 0x80 up must match exactly.
bool equalIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const std::string kMark = "_DEACT";

// The mark appended to the suffix of a name that has one.
bool markAppended(const NativePath& from, const NativePath& to)
{
    // "x.cdl" to "x.cdl_DEACT" passes. "readme" to "readme_DEACT" does not, and a '.' in a parent
    // folder's name does not help, as only the last element is searched.
    return to == from + kMark && lastElement(from).find('.') != NativePath::npos;
}

// The last six characters of the last suffix taken off, where they are the mark in any case.
bool markRemoved(const NativePath& from, const NativePath& to)
{
    // The size test comes first and keeps the later cuts in range: "a.cdl_deact" to "a.cdl" is 11
    // = 5 + 6. "cdl64_DEACT" to "cdl64" fails for want of a '.'.
    return from.size() == to.size() + kMark.size() && from.compare(0, to.size(), to) == 0 &&
           equalIgnoringAsciiCase(from.substr(to.size()), kMark) &&
           lastElement(to).find('.') != NativePath::npos;
}

} // namespace

Disk Disk::read(const NativePath& base)
{
    Disk disk;
    // Set before the walk, because its failure messages shorten paths against the base.
    disk.base = base;
    readFolder(disk, base);
    return disk;
}

std::vector<Disk::Entry> Disk::list(const NativePath& folder) const
{
    std::vector<Entry> entries;
    if (!folders.count(folder))
        return entries;
    for (const NativePath& path : folders) {
        if (path != folder && parentPath(path) == folder)
            entries.push_back({lastElement(path), true});
    }
    for (const auto& file : files) {
        if (parentPath(file.first) == folder)
            entries.push_back({lastElement(file.first), false});
    }
    // Folders and files are sorted together by the host's own comparison, so that a numbered
    // listing or rename falls on the same entry in model and plug-in.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return DirectoryLister::nameLess(a.name, b.name);
    });
    return entries;
}

// Moves files only; a folder or an unknown path is ignored. An entry already at `to` is replaced,
// so the caller must check for one first, and the two paths must differ.
void Disk::move(const NativePath& from, const NativePath& to)
{
    auto found = files.find(from);
    if (found == files.end())
        return;
    files[to] = std::move(found->second);
    files.erase(from);
}

std::string Disk::shown(const NativePath& path) const
{
    // With base "/t/a", "/t/a/b" shows as "b"; the base itself is not below itself and shows in
    // full.
    const NativePath relative = isBelow(path, base) ? path.substr(base.size() + 1) : path;
    std::string text;
    for (unsigned char c : relative) {
        if (c >= 0x20 && c < 0x7f) {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        }
    }
    return text.empty() ? "." : text;
}

// Looks from both sides, since either alone would miss paths that only the other has. A file under
// a wrong name gives two lines, one missing and one not expected.
std::vector<std::string> differences(const Disk& expected, const Disk& actual)
{
    std::vector<std::string> lines;
    for (const NativePath& folder : expected.folders) {
        if (!actual.folders.count(folder))
            lines.push_back("folder missing: " + actual.shown(folder));
    }
    for (const NativePath& folder : actual.folders) {
        if (!expected.folders.count(folder))
            lines.push_back("folder not expected: " + actual.shown(folder));
    }
    for (const auto& file : expected.files) {
        auto found = actual.files.find(file.first);
        if (found == actual.files.end())
            lines.push_back("file missing: " + actual.shown(file.first));
        else if (found->second != file.second)
            lines.push_back("file with other contents: " + actual.shown(file.first));
    }
    for (const auto& file : actual.files) {
        if (!expected.files.count(file.first))
            lines.push_back("file not expected: " + actual.shown(file.first));
    }
    return lines;
}

std::vector<std::pair<NativePath, NativePath>> expectCommitPromise(const Disk& before,
                                                                   const Disk& after)
{
    std::vector<std::pair<NativePath, NativePath>> renames;
    // Every file of a run has contents of its own, so contents say where a file went.
    std::map<std::string, NativePath> placeBefore;
    for (const auto& file : before.files) {
        // With equal contents a file's new place would be ambiguous, so the check ends here with
        // no renames.
        if (!placeBefore.emplace(file.second, file.first).second) {
            ADD_FAILURE() << "two files hold the same contents before the commit: "
                          << before.shown(file.first);
            return renames;
        }
    }
    std::map<std::string, std::vector<NativePath>> placesAfter;
    for (const auto& file : after.files)
        placesAfter[file.second].push_back(file.first);

    for (const auto& place : placeBefore) {
        auto found = placesAfter.find(place.first);
        // An overwritten file's contents vanish just as a deleted one's do, so both end here.
        if (found == placesAfter.end()) {
            ADD_FAILURE() << "lost (or overwritten): " << before.shown(place.second);
            continue;
        }
        if (found->second.size() != 1) {
            ADD_FAILURE() << "now at " << found->second.size()
                          << " paths: " << before.shown(place.second);
            continue;
        }
        const NativePath& from = place.second;
        const NativePath& to = found->second.front();
        if (from == to)
            continue;
        // Recorded before the checks, so the result also holds renames that break the promise.
        renames.emplace_back(from, to);
        EXPECT_TRUE(markAppended(from, to) || markRemoved(from, to))
            << "renamed by more than the mark on its last suffix: " << before.shown(from) << " -> "
            << after.shown(to);
        EXPECT_FALSE(holdsVarnel(from))
            << "renamed although its path holds \"Varnel\": " << before.shown(from);
    }
    // A file whose contents changed is reported twice: as lost above, and as unknown contents
    // here.
    for (const auto& places : placesAfter) {
        if (!placeBefore.count(places.first))
            ADD_FAILURE() << "contents no file held before: " << after.shown(places.second.front());
    }
    EXPECT_EQ(before.folders, after.folders) << "the commit changed folders";
    return renames;
}

// Letter case counts, and so does every part of the path: "/t/Varnel home/x.cdl" matches,
// "/t/varnel/x.cdl" does not.
bool holdsVarnel(const NativePath& path)
{
    return path.find("Varnel") != NativePath::npos;
}

// The '/' test keeps "/t/ab" from counting as below "/t/a"; the size test keeps that index in
// range and asks for at least one character after the slash.
bool isBelow(const NativePath& path, const NativePath& folder)
{
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

} // namespace r13::test
