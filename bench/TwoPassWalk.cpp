/*
 * Walks folders with plain opendir and readdir calls and returns counts. twoPassWalk reads each
 * folder it enters twice through one opening, moduleWalk reads once and stats the module files,
 * and readEachOnce reads a given list without descending. The recursive walks share one path
 * string, lengthened for a sub-folder and cut back afterwards. A folder that cannot be opened adds
 * nothing.
 */
#include "TwoPassWalk.h"

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

namespace r13::bench {

namespace {

// Only entries reported as DT_DIR pass, so symbolic links to folders are not followed.
bool entered(const dirent* entry)
{
    return entry->d_type == DT_DIR && std::strcmp(entry->d_name, ".") != 0 &&
           std::strcmp(entry->d_name, "..") != 0 && std::strcmp(entry->d_name, "res") != 0 &&
           std::strcmp(entry->d_name, "Varnel") != 0;
}

// The folder stays open while its sub-folders are walked: the tree is shallow, so the
// descriptors held at once are as many as the tree is deep.
long walk(std::string& path)
{
    long entries = 0;
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return 0;
    const size_t length = path.size();
    while (const dirent* entry = ::readdir(folder)) {
        // Counted before the filter, so the dot entries and res are included: 8 files and a res
        // folder make 11 entries, 22 over both passes.
        ++entries;
        if (!entered(entry))
            continue;
        path += '/';
        path += entry->d_name;
        entries += walk(path);
        path.resize(length);
    }
    ::rewinddir(folder);
    while (::readdir(folder))
        ++entries;
    ::closedir(folder);
    return entries;
}

// Only the text after the last dot counts: notes.cdl64.txt is no module, nor is a name ending in
// .cdl64_DEACT.
bool isModuleFile(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    for (const char* kind : {"cdl64", "cdl", "cof", "cob", "pyp", "pype", "pypv", "dylib"}) {
        if (::strcasecmp(dot + 1, kind) == 0)
            return true;
    }
    return false;
}

long walkOnce(std::string& path)
{
    long modules = 0;
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return 0;
    const size_t length = path.size();
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_type == DT_DIR) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0 ||
                std::strcmp(entry->d_name, "res") == 0)
                continue;
            path += '/';
            path += entry->d_name;
            modules += walkOnce(path);
            path.resize(length);
        } else if (isModuleFile(entry->d_name)) {
            struct stat file;
            // With no flags fstatat follows links, so a module name whose link leads nowhere is
            // not counted.
            if (::fstatat(::dirfd(folder), entry->d_name, &file, 0) == 0)
                ++modules;
        }
    }
    ::closedir(folder);
    return modules;
}

} // namespace

long moduleWalk(const std::string& folder)
{
    std::string path = folder;
    return walkOnce(path);
}

long twoPassWalk(const std::string& folder)
{
    std::string path = folder;
    return walk(path);
}

long readEachOnce(const std::vector<std::string>& folders)
{
    long entries = 0;
    for (const std::string& path : folders) {
        DIR* folder = ::opendir(path.c_str());
        if (!folder)
            continue;
        while (::readdir(folder))
            ++entries;
        ::closedir(folder);
    }
    return entries;
}

} // namespace r13::bench
