#pragma once
// A temporary plug-in tree on the Windows file system for one test: a start-up folder
// and a writable start-up folder, each with its "plugins" root, removed again at the end
// with everything in it, never through a link.
// Paths are UTF-8 with backslashes, as the test host hands them to a module.

#include <string>
#include <vector>

namespace r13::test {

class WindowsTree {
public:
    WindowsTree();
    ~WindowsTree();
    WindowsTree(const WindowsTree&) = delete;
    WindowsTree& operator=(const WindowsTree&) = delete;

    const std::string& base() const { return base_; }
    std::string startup() const;
    std::string user() const;
    std::string startupPlugins() const;
    std::string userPlugins() const;

    // Makes a folder and every folder above it that is missing.
    static void makeFolder(const std::string& path);
    // Writes `content` to a file, making its folder first.
    static void write(const std::string& path, const std::string& content = std::string());
    static bool exists(const std::string& path);
    // A file's content; empty when it cannot be read.
    static std::string read(const std::string& path);
    // Copies a file, or a folder with everything in it.
    static void copy(const std::string& from, const std::string& to);
    // Every file below `folder`, as paths relative to it with '/' between the parts, sorted.
    // A link to a folder is not entered.
    static std::vector<std::string> files(const std::string& folder);
    // Makes `path` a symbolic link to the folder `target` (relative to the link's folder,
    // '/' between its parts). FALSE when the system makes none: Windows without the right
    // to make links. wine (8.0) answers CreateSymbolicLinkW without making a link, so there
    // the link is made by the system below it.
    static bool link(const std::string& path, const std::string& target);

private:
    std::string base_;
};

// A path of this machine's build, as the Windows programs under wine reach it.
std::string buildPath(const char* path);

// Varnel's staged folder (the module and its res folder), copied to <start-up>/plugins/Varnel.
std::string installVarnel(const WindowsTree& tree);

} // namespace r13::test
