#pragma once
// A fresh temporary folder for one test, removed with everything below it at the end: the
// one temporary folder the tests and benchmarks start from. Removed on the native bytes
// rather than through QTemporaryDir, because the tests create names that are not valid in
// the file-name encoding and folders without permissions, which Qt's removal cannot take
// away.

#include "core/common/NativePath.h"

#include <string>

namespace r13::test {

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // False when no folder could be made; path() is then empty.
    bool valid() const { return !path_.empty(); }
    const NativePath& path() const { return path_; }
    NativePath operator/(const NativePath& relative) const { return joinPath(path_, relative); }

    // Makes every folder of `relative` that is missing, as mkdir -p does.
    bool makeFolders(const NativePath& relative) const;
    // Writes `contents` to `relative`, making its folders.
    bool writeFile(const NativePath& relative, const std::string& contents) const;
    // Makes a symbolic link at `relative` to `target`, making its folders.
    bool makeLink(const NativePath& relative, const NativePath& target) const;

    // Leaves the folder and what it holds in place at the end, to be looked at.
    void keep() { kept_ = true; }

    static bool writeBytes(const NativePath& path, const std::string& contents);
    // The whole file, or "<missing>" when it cannot be read.
    static std::string readBytes(const NativePath& path);
    // Whether anything is at `path`, a dangling link included.
    static bool exists(const NativePath& path);

private:
    NativePath path_;
    bool kept_ = false;
};

} // namespace r13::test
