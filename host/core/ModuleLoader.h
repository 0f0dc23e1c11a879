#pragma once
// Finds the module files under both plug-in roots, loads the native ones, drives each
// through its start requests and, at the end, through its end request. Every module's
// outcome goes on the console.

#include "core/ModuleRecord.h"
#include "core/NativePath.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace r13 {

class Host;

class ModuleLoader {
public:
    explicit ModuleLoader(Host& host) : host_(host) {}
    ~ModuleLoader();

    // Start-up root first, each folder in the lister's order, "res" folders never entered.
    // The walk keeps its own stack of folders, so a tree thousands of folders deep costs
    // memory, not the call stack; paths longer than PATH_MAX load too.
    void loadAll();
    // R13_REQUEST_END to every module that accepted R13_REQUEST_INIT, the last loaded first.
    void endAll();
    // Unmaps every module library. Only after endAll and once no module object is left.
    void unloadAll();

    const std::vector<std::unique_ptr<ModuleRecord>>& records() const { return records_; }
    // The record behind a module handle that the host handed out, or null.
    ModuleRecord* find(const void* handle) const;

    // The module kinds of other platforms and languages, reported but never loaded.
    static bool isForeignKind(const NativePath& path);
    static bool isNativeKind(const NativePath& path);

private:
    void scanFolder(const NativePath& folder);
    void consider(const NativePath& path);
    void load(ModuleRecord& record);
    void closeLibrary(ModuleRecord& record);
    int32_t request(ModuleRecord& record, int32_t request, void* p1, void* p2, void* p3);
    void report(const ModuleRecord& record);

    Host& host_;
    std::vector<std::unique_ptr<ModuleRecord>> records_;
    // Device and inode of every native module file met, so that a file reached twice
    // (through a link, or because both roots are one folder) loads once.
    std::set<std::pair<dev_t, ino_t>> seenFiles_;
};

} // namespace r13
