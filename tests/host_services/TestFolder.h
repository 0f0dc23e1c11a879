#pragma once
// A fresh temporary folder for one test, removed with everything in it at the end. Built
// on mkdtemp and POSIX calls rather than QTemporaryDir, because the tests create names that
// are not UTF-8 and folders without permissions, which Qt's removal cannot take away.

#include "core/NativePath.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {

class TestFolder {
public:
    TestFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/r13svc-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TestFolder()
    {
        if (!path_.empty())
            removeTree(path_);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    bool valid() const { return !path_.empty(); }
    const r13::NativePath& path() const { return path_; }
    r13::NativePath operator/(const r13::NativePath& relative) const
    {
        return r13::joinPath(path_, relative);
    }

    // Creates folders for every element of `relative`, like mkdir -p.
    bool makeFolders(const r13::NativePath& relative) const
    {
        r13::NativePath current = path_;
        size_t start = 0;
        while (start < relative.size()) {
            size_t slash = relative.find('/', start);
            if (slash == r13::NativePath::npos)
                slash = relative.size();
            if (slash > start) {
                current = r13::joinPath(current, relative.substr(start, slash - start));
                if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST)
                    return false;
            }
            start = slash + 1;
        }
        return true;
    }

    // Writes `contents` to `relative`, creating its folders.
    bool writeFile(const r13::NativePath& relative, const std::string& contents) const
    {
        if (!makeFolders(r13::parentPath(relative)))
            return false;
        return writeBytes(*this / relative, contents);
    }

    bool makeLink(const r13::NativePath& relative, const r13::NativePath& target) const
    {
        if (!makeFolders(r13::parentPath(relative)))
            return false;
        return ::symlink(target.c_str(), (*this / relative).c_str()) == 0;
    }

    static bool writeBytes(const r13::NativePath& path, const std::string& contents)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool ok =
            ::write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
        return ::close(fd) == 0 && ok;
    }

    // The whole file, or "<missing>" when it cannot be read.
    static std::string readBytes(const r13::NativePath& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return "<missing>";
        std::string contents;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            contents.append(buffer, static_cast<size_t>(got));
        ::close(fd);
        return contents;
    }

    static bool exists(const r13::NativePath& path)
    {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }

private:
    // Removes a tree without following links; gives folders back their permissions first.
    static void removeTree(const r13::NativePath& path)
    {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return;
        if (!S_ISDIR(st.st_mode)) {
            ::unlink(path.c_str());
            return;
        }
        ::chmod(path.c_str(), 0700);
        if (DIR* folder = ::opendir(path.c_str())) {
            std::vector<r13::NativePath> names;
            while (const dirent* entry = ::readdir(folder)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(folder);
            for (const r13::NativePath& name : names)
                removeTree(r13::joinPath(path, name));
        }
        ::rmdir(path.c_str());
    }

    r13::NativePath path_;
};

} // namespace r13::test
