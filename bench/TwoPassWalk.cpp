#include "TwoPassWalk.h"

#include <cstring>

#include <dirent.h>

namespace r13::bench {

namespace {

long walk(std::string& path)
{
    long entries = 0;
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return 0;
    const size_t length = path.size();
    while (const dirent* entry = ::readdir(folder)) {
        ++entries;
        if (entry->d_type != DT_DIR || std::strcmp(entry->d_name, ".") == 0
            || std::strcmp(entry->d_name, "..") == 0 || std::strcmp(entry->d_name, "res") == 0
            || std::strcmp(entry->d_name, "Varnel") == 0)
            continue;
        path += '/';
        path += entry->d_name;
        entries += walk(path);
        path.resize(length);
    }
    ::closedir(folder);

    folder = ::opendir(path.c_str());
    if (!folder)
        return entries;
    while (::readdir(folder))
        ++entries;
    ::closedir(folder);
    return entries;
}

} // namespace

long twoPassWalk(const std::string& folder)
{
    std::string path = folder;
    return walk(path);
}

} // namespace r13::bench
