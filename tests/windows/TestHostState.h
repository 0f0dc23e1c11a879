#pragma once
// Inside the Windows test host: the objects behind the table's handles, the state its
// entries reach, and what its source files share. TestHost.cpp loads and drives modules,
// TestHostCalls.cpp guards each call into one, TestHostServices.cpp answers the table's
// files, memory, resources, console and registration, TestHostDialogs.cpp its dialogs.

#include "TestHost.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The handles the table hands out. Each is the host's own object; a module only passes
// them back.
struct R13Module {
    std::string path;
    HMODULE library = nullptr;
    R13MainFn main = nullptr;
    bool initialised = false; // answered request 1, so it is owed a request 3
    bool faulted = false;     // a call into it faulted: it is left alone from then on
};

struct R13Lister {
    std::vector<r13::test::FolderEntry> entries;
    size_t next = 0; // the index of the entry after the current one
};

struct R13Resource {
    std::string folder; // the plug-in folder
    std::map<std::string, int32_t> symbols;
    std::map<int32_t, std::u16string> strings;
};

struct R13Container {
    struct Value {
        bool text = false;
        int32_t number = 0;
        std::u16string units;
    };
    std::map<int32_t, Value> values;
};

struct R13Bitmap {
    int32_t width = 0;
    int32_t height = 0;
};

namespace r13::test {

// A list view's rows (item id, text) in row order, and the ids selected.
struct ListView {
    std::vector<std::pair<int32_t, std::u16string>> rows;
    std::set<int32_t> selected;
    int32_t textColumn = -1;
};

struct UserArea {
    void* object = nullptr;
    R13UserAreaCallbacks callbacks{};
};

} // namespace r13::test

struct R13Dialog {
    R13Module* module = nullptr;
    void* object = nullptr;
    R13DialogCallbacks callbacks{};
    bool open = false;
    std::u16string title;
    std::vector<int32_t> menuIds;
    int menuDepth = 0;
    std::map<int32_t, r13::test::ListView> lists;
    std::map<int32_t, r13::test::UserArea> userAreas;
};

namespace r13::test {

// The live handles of one kind: made here, looked up on every use (a handle the host does
// not know makes an entry fail harmlessly), freed once, and the rest freed with the host.
template <class Handle>
class Handles {
public:
    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles()
    {
        for (Handle* handle : live_)
            delete handle;
    }
    Handle* make() { return adopt(std::make_unique<Handle>()); }
    Handle* adopt(std::unique_ptr<Handle> handle)
    {
        live_.insert(handle.get());
        return handle.release();
    }
    void free(Handle* handle)
    {
        if (live_.erase(handle))
            delete handle;
    }
    bool knows(const Handle* handle) const { return live_.count(const_cast<Handle*>(handle)) != 0; }

private:
    std::set<Handle*> live_;
};

constexpr int32_t kAreaWidth = 400;
constexpr int32_t kAreaHeight = 60;
// Every console line of the host's own begins so.
inline const char* const kPrefix = "wintesthost: ";

struct Command {
    R13Module* module = nullptr;
    int32_t id = 0;
    R13CommandCallbacks callbacks{};
    void* object = nullptr;
    void(R13_CALL* destructor)(void*) = nullptr;
};

struct TestHost::State {
    std::string startup;
    std::string user;
    std::vector<std::string> console;
    std::vector<std::string> boxes;
    std::deque<bool> answers;
    int unanswered = 0;
    std::vector<std::string> opened;
    int restarts = 0;
    std::vector<RefusedRename> refused;
    long liveBlocks = 0;
    bool ended = false;

    std::vector<std::unique_ptr<R13Module>> modules;
    std::vector<Command> commands; // in registration order
    std::vector<R13Dialog*> dialogs;
    Handles<R13Lister> listers;
    Handles<R13Resource> resources;
    Handles<R13Container> containers;
    Handles<R13Bitmap> bitmaps;
    void* drawing = nullptr; // the user area whose draw callback runs
};

// The one test host's state, while it exists.
extern TestHost::State* host;

// TestHostCalls.cpp
// Adds a console line.
void print(const std::string& line);
// Calls `call` into `module`; FALSE, after a console line, when it faulted. A module that
// faulted once is not called again.
bool guarded(R13Module* module, const char* what, const std::function<void()>& call);
// Lets guarded() catch faults; once per process.
void catchFaults();
// The table's text and path arguments, and its sinks.
std::u16string units(const uint16_t* text, int32_t length);
std::string bytes(const char* path, int32_t length);
void give(R13PathSink out, const std::string& path);
void give(R13TextSink out, const std::u16string& text);

// TestHostServices.cpp
void fillServiceEntries(R13HostTable& table);
// A folder's entries in name order; FALSE, with none, when it cannot be read or closes a
// link cycle (closesLinkCycle).
bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries);
bool exists(const std::string& path);
// Whether the path's suffix is `suffix`, ASCII letters without regard to case.
bool hasSuffix(const std::string& path, const std::u16string& suffix);
// The console line's text on a module LoadLibraryW refused with `error`.
std::string whyNotLoaded(const std::string& path, DWORD error);

// TestHostDialogs.cpp
void fillDialogEntries(R13HostTable& table);
// The newest open dialog; null when none is open.
R13Dialog* openDialog();
// A list view of a dialog's current layout; null when there is none.
ListView* listView(R13Dialog* dialog, int32_t gadget);

} // namespace r13::test
