/*
 * Builds the folder layout that the host is started on, and supplies helpers that write, copy and
 * list files in it, plus the paths the build defines. The tree lives in a TestFolder member, so it
 * disappears with the object. Failures to open a file for writing or to read a folder being copied
 * throw, which ends the test at the point of setup.
 */
#include "support/TestTree.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>

namespace r13::test {

TestTree::TestTree()
{
    if (!folder_.valid())
        throw std::runtime_error("no temporary folder");
    base_ = folder_.path();
    makeFolder(startupPlugins());
    makeFolder(userPlugins());
}

void TestTree::makeFolder(const NativePath& path)
{
    NativePath partial;
    size_t start = 0;
    // Each prefix that ends at a slash is made in turn: "/tmp/x" gives an empty prefix, which is
    // skipped, then "/tmp" and "/tmp/x". The result of mkdir is not looked at, since the upper
    // folders usually exist; in write a missing folder shows when the file cannot be opened.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == NativePath::npos)
            slash = path.size();
        partial = path.substr(0, slash);
        if (!partial.empty())
            ::mkdir(partial.c_str(), 0755);
        start = slash + 1;
    }
}

NativePath TestTree::write(const NativePath& path, const std::string& content)
{
    makeFolder(parentPath(path));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << content;
    return path;
}

std::string TestTree::read(const NativePath& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, unlike TestFolder::readBytes, which
    // gives "<missing>".
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TestTree::exists(const NativePath& path)
{
    return TestFolder::exists(path);
}

void TestTree::copyFolder(const NativePath& from, const NativePath& to)
{
    makeFolder(to);
    DIR* dir = ::opendir(from.c_str());
    if (!dir)
        throw std::runtime_error("cannot read " + from);
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const NativePath source = joinPath(from, name), target = joinPath(to, name);
        // stat follows links, so a link in the source is copied as the folder or file it leads to.
        struct stat info {};
        ::stat(source.c_str(), &info);
        if (S_ISDIR(info.st_mode))
            copyFolder(source, target);
        else
            TestTree::write(target, TestTree::read(source));
    }
    ::closedir(dir);
}

NativePath TestTree::installModule(const NativePath& folder, const NativePath& module,
                                   const NativePath& res)
{
    const NativePath target = joinPath(folder, lastElement(module));
    // Only the bytes are copied, not the mode, so the execute permission is set separately
    // afterwards.
    write(target, read(module));
    ::chmod(target.c_str(), 0755);
    if (!res.empty())
        copyFolder(res, joinPath(folder, "res"));
    return target;
}

std::vector<NativePath> TestTree::files(const NativePath& folder)
{
    std::vector<NativePath> found;
    // A std::function, because the lambda has to call itself by name. `dir` is the path to open
    // and `prefix` the same folder relative to the start.
    std::function<void(const NativePath&, const NativePath&)> walk = [&](const NativePath& dir,
                                                                         const NativePath& prefix) {
        DIR* handle = ::opendir(dir.c_str());
        // A folder that is missing or cannot be opened adds nothing and raises no error.
        if (!handle)
            return;
        while (dirent* entry = ::readdir(handle)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const NativePath path = joinPath(dir, name);
            // lstat does not follow links, so a link is listed as a file and never entered, and a
            // link cycle cannot trap the walk.
            struct stat info {};
            ::lstat(path.c_str(), &info);
            // At the top the prefix is empty and the name stands alone; below it "A" and "a.cdl64"
            // give "A/a.cdl64".
            const NativePath relative = prefix.empty() ? name : prefix + "/" + name;
            if (S_ISDIR(info.st_mode))
                walk(path, relative);
            else
                found.push_back(relative);
        }
        ::closedir(handle);
    };
    walk(folder, NativePath());
    // readdir promises no order; sorting lets tests compare the list with a fixed one.
    std::sort(found.begin(), found.end());
    return found;
}

NativePath builtModule(const char* name)
{
    // A module lies in a folder of its own name, so "reentrant" gives reentrant/reentrant plus a
    // dot and the build's suffix, below the test module folder.
    return joinPath(joinPath(R13_TEST_MODULE_DIR, name),
                    std::string(name) + "." + R13_MODULE_SUFFIX);
}

NativePath builtModuleResources(const char* name)
{
    return joinPath(joinPath(R13_TEST_MODULE_DIR, name), "res");
}

NativePath helloModule()
{
    return R13_HELLO_MODULE;
}

NativePath helloResources()
{
    return joinPath(R13_SOURCE_DIR, "plugins/Hello/res");
}

NativePath hostExecutable()
{
    return R13_HOST_EXECUTABLE;
}

NativePath sourceDir()
{
    return R13_SOURCE_DIR;
}

NativePath stageDir()
{
    return R13_STAGE_DIR;
}

} // namespace r13::test
