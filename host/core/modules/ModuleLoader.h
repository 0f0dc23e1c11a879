#pragma once
// Finds the module files under both plug-in roots, loads the native ones, drives each
// through its start requests and, at the end, through its end request. Every module's
// outcome goes on the console. A module whose start fails is ended at once, with what it
// registered; its library goes too unless something of it stays with the host.

#include "core/common/NativePath.h"
#include "core/files/FileIdentities.h"
#include "core/modules/ModuleRecord.h"

#include <r13_abi.h>

#include <deque>
#include <memory>
#include <string_view>

namespace r13 {

class CommandRegistry;
class Console;
class DialogHolder;
class ModuleCalls;
class ResourceSet;
struct HostOptions;

class ModuleLoader {
public:
    // Every module gets `table`; every call into one goes through `calls`. A module whose
    // start fails loses its commands from `commands`, and keeps its library while `dialogs`
    // holds a dialog of it.
    ModuleLoader(const HostOptions& options, R13HostTable& table, Console& console,
                 ModuleCalls& calls, CommandRegistry& commands, const DialogHolder& dialogs)
        : options_(options), table_(table), console_(console), calls_(calls), commands_(commands),
          dialogs_(dialogs)
    {
    }
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Start-up root first, each folder in the lister's order, "res" folders never entered.
    // The walk keeps its own stack of folders, so a tree thousands of folders deep costs
    // memory, not the call stack; paths longer than PATH_MAX load too.
    void loadAll();
    // R13_REQUEST_END to every module that accepted R13_REQUEST_INIT, the last loaded first.
    void endAll();
    // Unmaps every module library. Only after endAll and once no module object is left.
    void unloadAll();

    // The modules the host tried to load (a native regular file, met once, not left out by
    // --load-only), in the order met. A record never moves: its address is the module
    // handle the module was given.
    const std::deque<ModuleRecord>& records() const { return records_; }
    // The record behind a module handle that the host handed out, or null.
    ModuleRecord* find(const void* handle) const;
    // The resources in a module's folder, in the host's language; null when they cannot be
    // loaded, which the console is told. The first set a module loads names its symbols
    // for scripts.
    std::unique_ptr<ResourceSet> loadResources(const void* handle, const NativePath& folder);

    // The module kinds of other platforms and languages, reported but never loaded.
    static bool isForeignKind(std::string_view path);
    static bool isNativeKind(std::string_view path);

private:
    void scanFolder(const NativePath& folder);
    void consider(const NativePath& folder, std::string_view name);
    void load(ModuleRecord& record);
    void closeLibrary(ModuleRecord& record);
    int32_t request(ModuleRecord& record, int32_t request, void* p1, void* p2, void* p3);
    // Ends a module whose start failed: R13_REQUEST_END and its commands destroyed. True
    // when it left nothing that runs in its library (no command, no dialog, no handler in
    // the crash hook), so that the library can be unloaded at once.
    bool endFailed(ModuleRecord& record);
    // Whether the crash hook's handler lies in the module's library.
    bool crashHookIn(const ModuleRecord& record) const;
    // A module file's report line; counts its outcome for the summary line.
    void report(ModuleRecord::Outcome outcome, std::string_view path, const QString& detail,
                double milliseconds);

    const HostOptions& options_;
    R13HostTable& table_;
    Console& console_;
    ModuleCalls& calls_;
    CommandRegistry& commands_;
    const DialogHolder& dialogs_;
    // The summary line's figures. A module file the host does not try to load keeps nothing
    // but its report line on the console: a large tree has hundreds of thousands of them.
    struct Tally {
        int loaded = 0;
        int failed = 0;
        int foreign = 0;
    };
    Tally tally_;
    std::deque<ModuleRecord> records_;
    // Device and inode of every native module file met, so that a file reached twice
    // (through a link, or because both roots are one folder) loads once.
    FileIdentities seenFiles_;
};

} // namespace r13
