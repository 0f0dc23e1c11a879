#pragma once
// A plug-in tree in a fresh temporary folder: a start-up folder and a writable start-up
// folder, each with its plugins root, and helpers to put modules and files into them.

#include "core/common/NativePath.h"
#include "support/TestFolder.h"

#include <string>
#include <vector>

namespace r13::test {

class TestTree {
public:
    TestTree();
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;

    const NativePath& base() const { return base_; }
    NativePath startup() const { return joinPath(base_, "startup"); }
    NativePath user() const { return joinPath(base_, "user"); }
    NativePath startupPlugins() const { return joinPath(startup(), "plugins"); }
    NativePath userPlugins() const { return joinPath(user(), "plugins"); }

    // Writes a file (making its folders); returns its path.
    static NativePath write(const NativePath& path, const std::string& content = "x");
    static void makeFolder(const NativePath& path);
    static std::string read(const NativePath& path);
    static bool exists(const NativePath& path);

    // Copies a built module into `folder` (made if needed) under its own file name, with
    // a copy of the resource folder `res` beside it when one is given.
    static NativePath installModule(const NativePath& folder, const NativePath& module,
                                    const NativePath& res = NativePath());

    // Copies a folder with everything below it.
    static void copyFolder(const NativePath& from, const NativePath& to);

    // Every file below `folder`, as paths relative to it, sorted.
    static std::vector<NativePath> files(const NativePath& folder);

private:
    TestFolder folder_;
    NativePath base_;
};

// Where the build put things (set by the tests' CMakeLists).
NativePath builtModule(const char* name);          // a test module by base name
NativePath builtModuleResources(const char* name); // its res folder
NativePath helloModule();
NativePath helloResources();
NativePath hostExecutable();
NativePath sourceDir();
// The staged tree the demo runs on: startup/ and user/, each with its plugins root.
NativePath stageDir();

} // namespace r13::test
