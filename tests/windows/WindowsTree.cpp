#include "WindowsTree.h"

#include "WindowsPaths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

namespace r13::test {

namespace {

std::vector<FolderEntry> entries(const std::string& folder)
{
    std::vector<FolderEntry> found;
    readFolder(folder, found);
    return found;
}

// Removes a folder with everything in it; read-only files too.
void removeAll(const std::string& path)
{
    const std::wstring wide = systemPath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    SetFileAttributesW(wide.c_str(),
                       FILE_ATTRIBUTE_NORMAL | (attributes & FILE_ATTRIBUTE_DIRECTORY));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        for (const FolderEntry& entry : entries(path))
            removeAll(joinPath(path, entry.name));
        RemoveDirectoryW(wide.c_str());
    } else {
        DeleteFileW(wide.c_str());
    }
}

void collect(const std::string& folder, const std::string& prefix, std::vector<std::string>& out)
{
    for (const FolderEntry& entry : entries(folder)) {
        if (entry.folder)
            collect(joinPath(folder, entry.name), prefix + entry.name + "/", out);
        else
            out.push_back(prefix + entry.name);
    }
}

} // namespace

WindowsTree::WindowsTree()
{
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    base_ =
        joinPath(toUtf8(std::u16string(temp, temp + length)),
                 "r13-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    removeAll(base_);
    makeFolder(startupPlugins());
    makeFolder(userPlugins());
}

WindowsTree::~WindowsTree()
{
    removeAll(base_);
}

std::string WindowsTree::startup() const
{
    return joinPath(base_, "startup");
}

std::string WindowsTree::user() const
{
    return joinPath(base_, "user");
}

std::string WindowsTree::startupPlugins() const
{
    return joinPath(startup(), "plugins");
}

std::string WindowsTree::userPlugins() const
{
    return joinPath(user(), "plugins");
}

void WindowsTree::makeFolder(const std::string& path)
{
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '/', '\\');
    // Every prefix that ends before a backslash, past the drive.
    for (size_t at = normal.find('\\', 3); at != std::string::npos; at = normal.find('\\', at + 1))
        CreateDirectoryW(systemPath(normal.substr(0, at)).c_str(), nullptr);
    CreateDirectoryW(systemPath(normal).c_str(), nullptr);
    ASSERT_TRUE(exists(normal)) << "cannot make " << path;
}

void WindowsTree::write(const std::string& path, const std::string& content)
{
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '/', '\\');
    makeFolder(normal.substr(0, normal.rfind('\\')));
    std::ofstream out(systemPath(normal).c_str(), std::ios::binary);
    out << content;
    out.close();
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

bool WindowsTree::exists(const std::string& path)
{
    return GetFileAttributesW(systemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string WindowsTree::read(const std::string& path)
{
    std::ifstream in(systemPath(path).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WindowsTree::copy(const std::string& from, const std::string& to)
{
    const DWORD attributes = GetFileAttributesW(systemPath(from).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "no " << from;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        makeFolder(to);
        for (const FolderEntry& entry : entries(from))
            copy(joinPath(from, entry.name), joinPath(to, entry.name));
        return;
    }
    ASSERT_TRUE(CopyFileW(systemPath(from).c_str(), systemPath(to).c_str(), TRUE))
        << "cannot copy " << from << " (error " << GetLastError() << ")";
}

std::vector<std::string> WindowsTree::files(const std::string& folder)
{
    std::vector<std::string> found;
    collect(folder, "", found);
    std::sort(found.begin(), found.end());
    return found;
}

std::string buildPath(const char* path)
{
    // wine shows the machine's root as drive Z:.
    return path[0] == '/' ? std::string("Z:") + path : std::string(path);
}

std::string installVarnel(const WindowsTree& tree)
{
    const std::string folder = joinPath(tree.startupPlugins(), "Varnel");
    WindowsTree::copy(buildPath(R13_VARNEL_FOLDER), folder);
    return folder;
}

} // namespace r13::test
