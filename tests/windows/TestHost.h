#pragma once
// A test host for Windows: the host side of r13_abi.h in the standard library and Win32
// alone, so that the plug-ins built for Windows x64 and x86 are loaded and driven under
// test on real files, as r13host drives them on Linux. It is a test host, not a second
// r13host: headless, one at a time in a process, answering what Varnel and the sample
// plug-ins use.
//
// What it does as r13host does:
//  - finds modules under the two plug-in roots in name order, never entering a "res"
//    folder; loads the native kind of its architecture (cdl64 on x64, cdl on x86, ASCII
//    letter case ignored) with LoadLibraryW, names every other plug-in kind as not loadable
//    by this host, and for every module that does not load says why, naming the file;
//  - sends the start-up requests (1, message 1, 2) and, at its end, request 3 newest first,
//    then destroys the registered commands, then unloads the modules;
//  - lists a folder's entries sorted by name (ASCII letters folded, then by bytes) with
//    FindFirstFileW; a folder that closes a cycle of links (a symbolic link or a junction
//    to a folder its own path passes through) yields nothing, so the loader's walk and a
//    module's end; renames with MoveFileExW without MOVEFILE_REPLACE_EXISTING, so a rename
//    never replaces a file; reaches paths beyond MAX_PATH with the "\\?\" prefix, after
//    resolving "." and ".." elements as the system does without it (the roots it is given
//    are handed to the modules so resolved);
//  - tests a file's suffix on its long name alone, never on the short (8.3) name a volume
//    may give it as well ("TOOL~1.CDL" for "Tool.cdl_DEACT"), so a deactivated module is
//    never loaded;
//  - UTF-8 paths across the table (WTF-8 for a name the system gives with an unpaired
//    surrogate), UTF-16 toward the system;
//  - a call into a module that faults (an access violation or any other structured
//    exception) is cut short, reported on the console, and that module is left alone from
//    then on; the host goes on with the next.
//
// What it leaves out: windows and pixels (a dialog is its callbacks and its gadgets'
// contents; a user area is 400 by 60 and is drawn once after each opening; a bitmap knows
// the size a TIFF file's header gives and decodes no pixels); the dialog description's
// layout (it must exist as res/dialogs/<symbol>.ui; any gadget number may then be attached
// as a list view or a user area); other languages than English; r13host's rule that a
// folder reached through several links is entered through one of them (a tree of links
// that reaches one folder by many paths is walked along each); a modal dialog's wait
// (every dialog opens as a non-modal one, and the call returns at once); restarting (it is
// counted, not carried out); opening a file (it is recorded); the console's escaping of
// control characters (lines are kept as printed).

#include "r13_abi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace r13::test {

// One refused rename: both paths and the system's error code.
struct RefusedRename {
    std::string from;
    std::string to;
    unsigned long error;
};

class TestHost {
public:
    // `startup` and `user` are the start-up folder and the writable start-up folder (UTF-8,
    // either separator); their "plugins" folders are the plug-in roots.
    TestHost(std::string startup, std::string user);
    // Ends every module and frees all it holds (see the top of this file).
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Loads every module under both roots.
    void start();
    // Request 3 to every module, newest first, and what follows it; also done by the
    // destructor. Afterwards liveAllocations() tells what the modules did not give back.
    void end();

    // Every console line, the plug-ins' and the host's own (which begin "wintesthost: ").
    const std::vector<std::string>& console() const;
    // The plug-ins' lines alone.
    std::vector<std::string> pluginLines() const;

    bool hasCommand(int32_t id) const;
    // Invokes a registered command; FALSE for an unknown one or a faulting call.
    bool invoke(int32_t id);

    // The open dialog (the newest one opened): null when none is open.
    bool dialogOpen() const;
    std::string dialogTitle() const;
    // The texts of a list view's rows, in row order, and their item ids.
    std::vector<std::string> rows(int32_t gadget) const;
    std::vector<int32_t> ids(int32_t gadget) const;
    // Selects the rows at these positions (only them).
    void select(int32_t gadget, const std::vector<int>& positions);
    // A button press or a menu choice, sent to the open dialog's command callback.
    bool send(int32_t id);
    // The menu entries of the open dialog, by the id they send.
    std::vector<int32_t> menuIds() const;

    // The answer to the next question box. A box with no answer queued is answered No,
    // and counted in unansweredBoxes().
    void answer(bool yes);
    const std::vector<std::string>& boxes() const;
    int unansweredBoxes() const;
    const std::vector<std::string>& openedFiles() const;
    int restartsAsked() const;
    const std::vector<RefusedRename>& refusedRenames() const;

    // Blocks of module memory (mem_alloc) not yet freed.
    long liveAllocations() const;

    // The table the modules are handed.
    const R13HostTable& table() const { return table_; }

    // Everything the host holds and records; the table's entries reach it.
    struct State;

private:
    void fillTable();
    void loadModulesBelow(const std::string& folder);
    void loadModule(const std::string& path);

    R13HostTable table_{};
    std::unique_ptr<State> state_;
};

} // namespace r13::test
