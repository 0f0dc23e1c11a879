/*
 * Gives a test its own folder tree below the system's temporary folder and takes it away again.
 * The constructor picks base_, clears whatever stands there and makes the two plugins folders; the
 * destructor removes everything. The file helpers take whole paths, pass them through systemPath,
 * and report failures in making, writing or copying as gtest assertions. Removal deletes a link
 * itself, and listing does not enter linked folders. Where wine cannot make or remove a link, a
 * program of the system below it is run instead.
 */
#include "WindowsTree.h"

#include "WindowsPaths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>

namespace r13::test {

namespace {

// readFolder's result is dropped, so a folder that cannot be read looks like an empty one to the
// callers.
std::vector<FolderEntry> entries(const std::string& folder)
{
    std::vector<FolderEntry> found;
    readFolder(folder, found);
    return found;
}

bool isLink(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool underWine()
{
    // wine's ntdll exports this function and that of Windows does not, so its presence tells the
    // two apart.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Runs a program of the system below wine in `folder` and waits (up to ten seconds) until
// `done` holds. wine gives no exit code of such a program, so its effect is what counts.
bool runBelowWine(const std::string& folder, const std::wstring& program, std::wstring line,
                  const std::function<bool()>& done)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the function's own modifiable
    // copy.
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, systemPath(folder).c_str(), &startup, &process))
        return false;
    if (process.hProcess)
        CloseHandle(process.hProcess);
    if (process.hThread)
        CloseHandle(process.hThread);
    for (int tries = 0; tries < 1000 && !done(); ++tries)
        Sleep(10);
    return done();
}

std::wstring quoted(const std::string& text)
{
    return L"\"" + wide(text) + L"\"";
}

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of("\\/"));
}

std::string nameOf(const std::string& path)
{
    // Without a separator, npos + 1 wraps round to 0 and the whole path is the name.
    return path.substr(path.find_last_of("\\/") + 1);
}

// Removes a link itself, never what it leads to. wine removes no link to a folder, so
// there the system below it does.
void removeLink(const std::string& path)
{
    const std::wstring wide = systemPath(path);
    // A link to a folder goes with RemoveDirectoryW and a link to a file with DeleteFileW, so the
    // second is tried when the first fails.
    if (RemoveDirectoryW(wide.c_str()) || DeleteFileW(wide.c_str()) || !underWine())
        return;
    // rm runs in the link's folder and gets only its name, so no Windows path has to be
    // translated. The "--" keeps a name that starts with a dash from being read as an option.
    runBelowWine(folderOf(path), L"Z:\\bin\\rm", L"rm -f -- " + quoted(nameOf(path)),
                 [&] { return GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

// Removes a folder with everything in it; read-only files too. A link is removed, never
// entered.
void removeAll(const std::string& path)
{
    const std::wstring wide = systemPath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // This must come before the recursion; otherwise the files in a linked folder outside the tree
    // would be deleted.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        removeLink(path);
        return;
    }
    // A read-only file cannot be deleted, so that attribute is cleared first.
    SetFileAttributesW(wide.c_str(),
                       FILE_ATTRIBUTE_NORMAL | (attributes & FILE_ATTRIBUTE_DIRECTORY));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // The entries are read completely, and the search handle closed, before the first is
        // removed. RemoveDirectoryW takes only an empty folder, hence children first.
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
        // A link to a folder is neither entered nor listed, so a cycle of links cannot make this
        // endless. A link to a file is listed like a file.
        if (entry.folder && !entry.link)
            collect(joinPath(folder, entry.name), prefix + entry.name + "/", out);
        else if (!entry.folder)
            out.push_back(prefix + entry.name);
    }
}

} // namespace

WindowsTree::WindowsTree()
{
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // The process id separates test programs running at once, the counter the trees within one.
    base_ =
        joinPath(toUtf8(std::u16string(temp, temp + length)),
                 "r13-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left its tree behind.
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
    // A failed assertion in there returns only from makeFolder; this function goes on, and its own
    // check then fails too.
    makeFolder(normal.substr(0, normal.rfind('\\')));
    std::ofstream out(systemPath(normal).c_str(), std::ios::binary);
    out << content;
    // Closing flushes the buffer, so the check below also sees an error that appears only then.
    out.close();
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

bool WindowsTree::exists(const std::string& path)
{
    // The attributes are a link's own, so a link whose target is gone still exists here.
    return GetFileAttributesW(systemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string WindowsTree::read(const std::string& path)
{
    // A missing file gives an empty string, the same as an empty file; exists tells them apart.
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
    // TRUE makes the call fail if the target file exists, so a copy never overwrites one.
    ASSERT_TRUE(CopyFileW(systemPath(from).c_str(), systemPath(to).c_str(), TRUE))
        << "cannot copy " << from << " (error " << GetLastError() << ")";
}

std::vector<std::string> WindowsTree::files(const std::string& folder)
{
    std::vector<std::string> found;
    collect(folder, "", found);
    // The system's order depends on the file system; sorting gives tests a fixed list to compare.
    std::sort(found.begin(), found.end());
    return found;
}

bool WindowsTree::link(const std::string& path, const std::string& target)
{
    // The target is relative: systemPath makes its separators backslashes and keeps it so.
    CreateSymbolicLinkW(systemPath(path).c_str(), systemPath(target).c_str(),
                        SYMBOLIC_LINK_FLAG_DIRECTORY |
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // The link's presence is tested rather than the call's result. Without the right to create
    // links, Windows makes none and the caller gets false.
    if (isLink(path))
        return true;
    if (!underWine())
        return false;
    // ln gets the target as the caller wrote it, not through systemPath, whose backslashes would
    // not separate folders there.
    return runBelowWine(folderOf(path), L"Z:\\bin\\ln",
                        L"ln -s -- " + quoted(target) + L" " + quoted(nameOf(path)),
                        [&] { return isLink(path); });
}

std::string buildPath(const char* path)
{
    // wine shows the machine's root as drive Z:.
    return path[0] == '/' ? std::string("Z:") + path : std::string(path);
}

std::string installVarnel(const WindowsTree& tree)
{
    // The path is returned even if copying failed, as the assertion ends only copy. A second call
    // for the same tree fails on the files already there.
    const std::string folder = joinPath(tree.startupPlugins(), "Varnel");
    WindowsTree::copy(buildPath(R13_VARNEL_FOLDER), folder);
    return folder;
}

} // namespace r13::test
