#include "TestHost.h"

#include "WindowsText.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

using r13::test::joinPath;
using r13::test::systemPath;
using r13::test::toUtf16;
using r13::test::toUtf8;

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
    struct Entry {
        std::string name;
        bool folder;
    };
    std::vector<Entry> entries;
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

namespace {

struct ListView {
    std::vector<std::pair<int32_t, std::u16string>> rows;
    std::set<int32_t> selected;
    int32_t textColumn = -1;
};

struct UserArea {
    void* object = nullptr;
    R13UserAreaCallbacks callbacks{};
};

} // namespace

struct R13Dialog {
    R13Module* module = nullptr;
    void* object = nullptr;
    R13DialogCallbacks callbacks{};
    bool open = false;
    std::u16string title;
    std::vector<int32_t> menuIds;
    int menuDepth = 0;
    std::map<int32_t, ListView> lists;
    std::map<int32_t, UserArea> userAreas;
};

namespace r13::test {

namespace {

constexpr int32_t kAreaWidth = 400;
constexpr int32_t kAreaHeight = 60;
const char* const kPrefix = "wintesthost: ";

#if defined(_WIN64)
const char* const kNativeSuffix = "cdl64";
const WORD kNativeMachine = IMAGE_FILE_MACHINE_AMD64;
#else
const char* const kNativeSuffix = "cdl";
const WORD kNativeMachine = IMAGE_FILE_MACHINE_I386;
#endif
const char* const kPluginSuffixes[] = {"cof", "cob",  "cdl",  "cdl64",
                                       "pyp", "pype", "pypv", "dylib"};

struct Command {
    R13Module* module = nullptr;
    int32_t id = 0;
    std::u16string name;
    R13CommandCallbacks callbacks{};
    void* object = nullptr;
    void(R13_CALL* destructor)(void*) = nullptr;
};

} // namespace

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
    std::set<R13Lister*> listers;
    std::set<R13Resource*> resources;
    std::set<R13Container*> containers;
    std::set<R13Bitmap*> bitmaps;
    void* drawing = nullptr; // the user area whose draw callback runs
};

namespace {

TestHost::State* host = nullptr; // the one test host's state

// ------------------------------------------------------------------ calls into modules

// The innermost guarded call's jump buffer (__builtin_setjmp's five words), and what
// faulted.
void** faultJump = nullptr;
DWORD faultCode = 0;

// Hardware faults and every other structured exception of error severity end the guarded
// call. Exceptions of lower severity (a C++ exception thrown and caught inside a module,
// a debug print) go their way.
LONG CALLBACK onException(EXCEPTION_POINTERS* info)
{
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (!faultJump || (code & 0xF0000000u) != 0xC0000000u)
        return EXCEPTION_CONTINUE_SEARCH;
    faultCode = code;
    void** target = faultJump;
    faultJump = nullptr;
    __builtin_longjmp(target, 1);
}

void print(const std::string& line)
{
    host->console.push_back(line);
}

// Calls `call` into `module`; FALSE, after a console line, when it faulted. A module that
// faulted once is not called again.
__attribute__((noinline)) bool guarded(R13Module* module, const char* what,
                                       const std::function<void()>& call)
{
    if (module && module->faulted)
        return false;
    void* buffer[5] = {};
    void** const outer = faultJump;
    if (__builtin_setjmp(buffer)) {
        faultJump = outer;
        if (module)
            module->faulted = true;
        char details[96];
        std::snprintf(details, sizeof details, " (exception 0x%08lX in %s)",
                      static_cast<unsigned long>(faultCode), what);
        print(std::string(kPrefix) + "faulted: " + (module ? module->path : "?") + details);
        return false;
    }
    faultJump = buffer;
    call();
    faultJump = outer;
    return true;
}

// ------------------------------------------------------------------ helpers

std::u16string units(const uint16_t* text, int32_t length)
{
    if (!text || length <= 0)
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
}

std::string bytes(const char* path, int32_t length)
{
    if (!path || length <= 0)
        return std::string();
    return std::string(path, static_cast<size_t>(length));
}

void give(R13PathSink out, const std::string& path)
{
    if (out.assign)
        out.assign(out.context, path.data(), static_cast<int32_t>(path.size()));
}

void give(R13TextSink out, const std::u16string& text)
{
    if (out.assign)
        out.assign(out.context, reinterpret_cast<const uint16_t*>(text.data()),
                   static_cast<int32_t>(text.size()));
}

char16_t foldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The index of the '.' that starts the last element's suffix; npos when it has none.
size_t suffixDot(const std::string& path)
{
    for (size_t end = path.size(); end > 0; --end) {
        if (path[end - 1] == '.')
            return end - 1;
        if (isSeparator(path[end - 1]))
            break;
    }
    return std::string::npos;
}

bool sameIgnoringAsciiCase(const std::u16string& a, const std::u16string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return foldAscii(x) == foldAscii(y); });
}

bool hasSuffix(const std::string& path, const char* suffix)
{
    const size_t dot = suffixDot(path);
    if (dot == std::string::npos)
        return false;
    const std::string own = path.substr(dot + 1);
    return sameIgnoringAsciiCase(toUtf16(own), toUtf16(suffix));
}

// Name order: ASCII letters folded, then the bytes, as r13host's lister sorts.
bool nameBefore(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const char16_t x = foldAscii(static_cast<unsigned char>(a[i]));
        const char16_t y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool readFile(const std::string& path, std::string& content)
{
    std::ifstream in(systemPath(path).c_str(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return false;
    content = all.str();
    return true;
}

bool exists(const std::string& path)
{
    return GetFileAttributesW(systemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A string table's text: the quoted part of a line, with \" \\ and \n.
std::u16string unquote(const std::string& quoted)
{
    std::string text;
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size()) {
            const char next = quoted[++i];
            text.push_back(next == 'n' ? '\n' : next);
        } else {
            text.push_back(quoted[i]);
        }
    }
    return toUtf16(text);
}

// The resource set of plug-in folder `folder`: its symbols and its English strings.
bool readResource(const std::string& folder, R13Resource& resource, std::string& fault)
{
    const std::string res = joinPath(folder, "res");
    std::string symbols;
    const std::string symbolsPath = joinPath(res, "c4d_symbols.h");
    if (!readFile(symbolsPath, symbols)) {
        fault = "cannot read " + symbolsPath;
        return false;
    }
    static const std::regex symbol(R"(([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(-?[0-9]+))");
    for (std::sregex_iterator it(symbols.begin(), symbols.end(), symbol), end; it != end; ++it)
        resource.symbols[(*it)[1]] = std::atoi((*it)[2].str().c_str());

    const std::string stringsPath = joinPath(res, "strings_en\\strings.txt");
    std::string strings;
    if (!readFile(stringsPath, strings)) {
        fault = "cannot read " + stringsPath;
        return false;
    }
    static const std::regex entry(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+"((?:[^"\\]|\\.)*)\"\s*$)");
    std::istringstream lines(strings);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 2, "//") == 0)
            continue;
        std::smatch match;
        const auto id = std::regex_match(line, match, entry) ? resource.symbols.find(match[1])
                                                             : resource.symbols.end();
        if (id == resource.symbols.end()) {
            fault = stringsPath + ", line " + std::to_string(number) + ": not SYMBOL \"text\"";
            return false;
        }
        resource.strings[id->second] = unquote(match[2]);
    }
    resource.folder = folder;
    return true;
}

// The size a TIFF file's header gives (tags 256 and 257 of its first directory).
int32_t readTiffSize(const std::string& path, R13Bitmap& bitmap)
{
    std::string data;
    if (!exists(path))
        return R13_IMAGE_NOT_EXISTING;
    if (!readFile(path, data))
        return R13_IMAGE_FILE_ERROR;
    if (data.size() < 8 ||
        !(data.compare(0, 4, "II*\0", 4) == 0 || data.compare(0, 4, "MM\0*", 4) == 0))
        return R13_IMAGE_WRONG_TYPE;
    const bool little = data[0] == 'I';
    auto read = [&](size_t at, int size) -> uint32_t {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            const uint32_t byte = static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
            value |= little ? byte << (8 * i) : byte << (8 * (size - 1 - i));
        }
        return value;
    };
    const size_t directory = read(4, 4);
    if (directory + 2 > data.size())
        return R13_IMAGE_FILE_STRUCTURE;
    const uint32_t count = read(directory, 2);
    int32_t width = 0;
    int32_t height = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = directory + 2 + 12 * i;
        if (at + 12 > data.size())
            return R13_IMAGE_FILE_STRUCTURE;
        const uint32_t tag = read(at, 2);
        const uint32_t type = read(at + 2, 2);
        const uint32_t value = type == 3 ? read(at + 8, 2) : read(at + 8, 4);
        if (tag == 256)
            width = static_cast<int32_t>(value);
        if (tag == 257)
            height = static_cast<int32_t>(value);
    }
    if (width <= 0 || height <= 0)
        return R13_IMAGE_FILE_STRUCTURE;
    bitmap.width = width;
    bitmap.height = height;
    return R13_IMAGE_OK;
}

// Why LoadLibraryW refused a file: ERROR_BAD_EXE_FORMAT names both a file that is no DLL
// and a DLL of the other architecture, which its header tells apart.
std::string whyNotLoaded(const std::string& path, DWORD error)
{
    std::string data;
    if (error == ERROR_BAD_EXE_FORMAT && readFile(path, data)) {
        if (data.size() < 0x40 || data.compare(0, 2, "MZ") != 0)
            return "not a DLL: " + path + " (no executable header; error 193)";
        uint32_t header = 0;
        std::memcpy(&header, data.data() + 0x3C, 4);
        if (header + 6 <= data.size() && data.compare(header, 4, "PE\0\0", 4) == 0) {
            WORD machine = 0;
            std::memcpy(&machine, data.data() + header + 4, 2);
            if (machine != kNativeMachine) {
                const char* kind = machine == IMAGE_FILE_MACHINE_I386    ? "x86"
                                   : machine == IMAGE_FILE_MACHINE_AMD64 ? "x64"
                                                                         : "another machine";
                return std::string("a DLL of another architecture: ") + path + " (built for " +
                       kind + "; error 193)";
            }
        }
        return "not a DLL: " + path + " (error 193)";
    }
    return "cannot be loaded: " + path + " (error " + std::to_string(error) + ")";
}

// ------------------------------------------------------------------ the table's entries

void* R13_CALL memAlloc(size_t size, const char*, int32_t)
{
    void* block = std::malloc(size ? size : 1);
    if (block)
        ++host->liveBlocks;
    return block;
}

void R13_CALL memFree(void* block)
{
    if (!block)
        return;
    --host->liveBlocks;
    std::free(block);
}

void R13_CALL startupPath(R13PathSink out)
{
    give(out, host->startup);
}

void R13_CALL startupWritePath(R13PathSink out)
{
    give(out, host->user);
}

R13Lister* R13_CALL listerNew()
{
    R13Lister* lister = new R13Lister;
    host->listers.insert(lister);
    return lister;
}

void R13_CALL listerFree(R13Lister* lister)
{
    if (host->listers.erase(lister))
        delete lister;
}

bool listFolder(const std::string& folder, std::vector<R13Lister::Entry>& entries)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(systemPath(joinPath(folder, "*")).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
        if (name == u"." || name == u"..")
            continue;
        entries.push_back({toUtf8(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(entries.begin(), entries.end(),
              [](const R13Lister::Entry& a, const R13Lister::Entry& b) {
                  return nameBefore(a.name, b.name);
              });
    return true;
}

r13_bool R13_CALL listerInit(R13Lister* lister, const char* dir, int32_t length, int32_t)
{
    if (!host->listers.count(lister))
        return 0;
    lister->entries.clear();
    lister->next = 0;
    return listFolder(bytes(dir, length), lister->entries) ? 1 : 0;
}

r13_bool R13_CALL listerNext(R13Lister* lister)
{
    if (!host->listers.count(lister) || lister->next >= lister->entries.size())
        return 0;
    ++lister->next;
    return 1;
}

const R13Lister::Entry* current(R13Lister* lister)
{
    if (!host->listers.count(lister) || lister->next == 0)
        return nullptr;
    return &lister->entries[lister->next - 1];
}

r13_bool R13_CALL listerIsDir(R13Lister* lister)
{
    const R13Lister::Entry* entry = current(lister);
    return entry && entry->folder ? 1 : 0;
}

void R13_CALL listerName(R13Lister* lister, R13PathSink out)
{
    if (const R13Lister::Entry* entry = current(lister))
        give(out, entry->name);
}

r13_bool R13_CALL fileRename(const char* from, int32_t fromLength, const char* to, int32_t toLength)
{
    const std::string source = bytes(from, fromLength);
    const std::string target = bytes(to, toLength);
    // Without MOVEFILE_REPLACE_EXISTING the system refuses an existing target, atomically.
    if (MoveFileExW(systemPath(source).c_str(), systemPath(target).c_str(), 0))
        return 1;
    host->refused.push_back({source, target, GetLastError()});
    return 0;
}

r13_bool R13_CALL executeFile(const char* path, int32_t length)
{
    host->opened.push_back(bytes(path, length));
    return 1;
}

r13_bool R13_CALL pathCheckSuffix(const char* path, int32_t length, const uint16_t* suffix,
                                  int32_t suffixLength)
{
    const std::string own = bytes(path, length);
    const size_t dot = suffixDot(own);
    if (dot == std::string::npos)
        return 0;
    return sameIgnoringAsciiCase(toUtf16(own.substr(dot + 1)), units(suffix, suffixLength)) ? 1 : 0;
}

void R13_CALL pathClearSuffix(const char* path, int32_t length, R13PathSink out)
{
    std::string own = bytes(path, length);
    const size_t dot = suffixDot(own);
    if (dot != std::string::npos)
        own.resize(dot);
    give(out, own);
}

void R13_CALL pathSetSuffix(const char* path, int32_t length, const uint16_t* suffix,
                            int32_t suffixLength, R13PathSink out)
{
    std::string own = bytes(path, length);
    const size_t dot = suffixDot(own);
    own.resize(dot == std::string::npos ? own.size() : dot);
    give(out, own + "." + toUtf8(units(suffix, suffixLength)));
}

void R13_CALL pathToText(const char* path, int32_t length, R13TextSink out)
{
    give(out, toUtf16(bytes(path, length)));
}

void R13_CALL textToPath(const uint16_t* text, int32_t length, R13PathSink out)
{
    give(out, toUtf8(units(text, length)));
}

R13Resource* R13_CALL resourceLoad(R13Module*, const char* folder, int32_t length)
{
    auto resource = std::make_unique<R13Resource>();
    std::string fault;
    if (!readResource(bytes(folder, length), *resource, fault)) {
        print(std::string(kPrefix) + "resources: " + fault);
        return nullptr;
    }
    host->resources.insert(resource.get());
    return resource.release();
}

void R13_CALL resourceFree(R13Resource* resource)
{
    if (host->resources.erase(resource))
        delete resource;
}

r13_bool R13_CALL resourceString(const R13Resource* resource, int32_t id, R13TextSink out)
{
    if (!host->resources.count(const_cast<R13Resource*>(resource)))
        return 0;
    const auto found = resource->strings.find(id);
    if (found == resource->strings.end())
        return 0;
    give(out, found->second);
    return 1;
}

void R13_CALL consolePrint(const uint16_t* text, int32_t length)
{
    print(toUtf8(units(text, length)));
}

r13_bool R13_CALL registerCommand(R13Module* module, const R13CommandRegistration* registration)
{
    if (!registration || registration->size < R13_COMMAND_REGISTRATION_FIRST_SIZE ||
        !registration->object || !registration->callbacks ||
        registration->callbacks->size < R13_COMMAND_CALLBACKS_FIRST_SIZE ||
        !registration->callbacks->execute)
        return 0;
    for (const Command& command : host->commands) {
        if (command.id == registration->id)
            return 0;
    }
    Command command;
    command.module = module;
    command.id = registration->id;
    command.name = units(registration->name, registration->name_length);
    std::memcpy(&command.callbacks, registration->callbacks,
                std::min<size_t>(registration->callbacks->size, sizeof command.callbacks));
    command.callbacks.size = sizeof command.callbacks;
    command.object = registration->object;
    command.destructor = registration->destructor;
    host->commands.push_back(command);
    return 1;
}

R13Container* R13_CALL containerNew()
{
    R13Container* container = new R13Container;
    host->containers.insert(container);
    return container;
}

void R13_CALL containerFree(R13Container* container)
{
    if (host->containers.erase(container))
        delete container;
}

bool known(const R13Container* container)
{
    return host->containers.count(const_cast<R13Container*>(container)) != 0;
}

r13_bool R13_CALL containerCopy(R13Container* to, const R13Container* from)
{
    if (!known(to) || !known(from))
        return 0;
    to->values = from->values;
    return 1;
}

r13_bool R13_CALL containerSetLong(R13Container* container, int32_t id, int32_t value)
{
    if (!known(container))
        return 0;
    R13Container::Value& slot = container->values[id];
    slot = R13Container::Value();
    slot.number = value;
    return 1;
}

r13_bool R13_CALL containerSetString(R13Container* container, int32_t id, const uint16_t* text,
                                     int32_t length)
{
    if (!known(container))
        return 0;
    R13Container::Value& slot = container->values[id];
    slot = R13Container::Value();
    slot.text = true;
    slot.units = units(text, length);
    return 1;
}

int32_t R13_CALL containerGetLong(const R13Container* container, int32_t id, int32_t fallback)
{
    if (!known(container))
        return fallback;
    const auto found = container->values.find(id);
    return found == container->values.end() || found->second.text ? fallback : found->second.number;
}

r13_bool R13_CALL containerGetString(const R13Container* container, int32_t id, R13TextSink out)
{
    if (!known(container))
        return 0;
    const auto found = container->values.find(id);
    if (found == container->values.end() || !found->second.text)
        return 0;
    give(out, found->second.units);
    return 1;
}

bool knownDialog(const R13Dialog* dialog)
{
    return std::find(host->dialogs.begin(), host->dialogs.end(), dialog) != host->dialogs.end();
}

R13Dialog* R13_CALL dialogNew(R13Module* module, void* object, const R13DialogCallbacks* callbacks)
{
    if (!object || !callbacks || callbacks->size < R13_DIALOG_CALLBACKS_FIRST_SIZE)
        return nullptr;
    R13Dialog* dialog = new R13Dialog;
    dialog->module = module;
    dialog->object = object;
    std::memcpy(&dialog->callbacks, callbacks,
                std::min<size_t>(callbacks->size, sizeof dialog->callbacks));
    host->dialogs.push_back(dialog);
    return dialog;
}

// The window goes: its gadgets and menus with it, then the module hears of it.
void closeWindow(R13Dialog* dialog)
{
    dialog->open = false;
    dialog->lists.clear();
    dialog->userAreas.clear();
    dialog->menuIds.clear();
    if (dialog->callbacks.destroy_window)
        guarded(dialog->module, "destroy_window",
                [&] { dialog->callbacks.destroy_window(dialog->object); });
}

void R13_CALL dialogFree(R13Dialog* dialog)
{
    if (!knownDialog(dialog))
        return;
    host->dialogs.erase(std::find(host->dialogs.begin(), host->dialogs.end(), dialog));
    delete dialog; // no callback runs during or after it
}

void drawAreas(R13Dialog* dialog)
{
    for (auto& [gadget, area] : dialog->userAreas) {
        if (!area.callbacks.draw)
            continue;
        host->drawing = area.object;
        guarded(dialog->module, "draw",
                [&] { area.callbacks.draw(area.object, 0, 0, kAreaWidth, kAreaHeight, nullptr); });
        host->drawing = nullptr;
    }
}

r13_bool R13_CALL openWindow(R13Dialog* dialog, int32_t type, int32_t, int32_t, int32_t, int32_t,
                             int32_t, int32_t)
{
    if (!knownDialog(dialog))
        return 0;
    if (type != R13_DIALOG_MODAL && type != R13_DIALOG_MODAL_RESIZEABLE &&
        type != R13_DIALOG_NON_MODAL)
        return 0;
    if (dialog->open)
        return 1;
    r13_bool built = 0;
    if (!guarded(dialog->module, "create_layout", [&] {
            built = dialog->callbacks.create_layout
                        ? dialog->callbacks.create_layout(dialog->object)
                        : 1;
        }))
        return 0;
    r13_bool initialised = 0;
    if (!guarded(dialog->module, "init_values",
                 [&] {
                     initialised = dialog->callbacks.init_values
                                       ? dialog->callbacks.init_values(dialog->object)
                                       : 1;
                 }) ||
        !initialised) {
        dialog->lists.clear();
        dialog->userAreas.clear();
        return 0;
    }
    dialog->open = true;
    for (auto& [gadget, area] : dialog->userAreas) {
        if (area.callbacks.init)
            guarded(dialog->module, "user area init", [&] { area.callbacks.init(area.object); });
    }
    drawAreas(dialog);
    return 1;
}

r13_bool R13_CALL dialogClose(R13Dialog* dialog)
{
    if (!knownDialog(dialog) || !dialog->open)
        return 0;
    closeWindow(dialog);
    return 1;
}

r13_bool R13_CALL dialogLoadResource(R13Dialog* dialog, const R13Resource* resource, int32_t id,
                                     int32_t)
{
    if (!knownDialog(dialog) || !host->resources.count(const_cast<R13Resource*>(resource)))
        return 0;
    for (const auto& [name, number] : resource->symbols) {
        if (number == id && exists(joinPath(resource->folder, "res\\dialogs\\" + name + ".ui")))
            return 1;
    }
    print(std::string(kPrefix) + "no dialog description " + std::to_string(id) + " in " +
          joinPath(resource->folder, "res\\dialogs"));
    return 0;
}

r13_bool R13_CALL dialogSetTitle(R13Dialog* dialog, const uint16_t* text, int32_t length)
{
    if (!knownDialog(dialog))
        return 0;
    dialog->title = units(text, length);
    return 1;
}

r13_bool R13_CALL menuFlushAll(R13Dialog* dialog)
{
    if (!knownDialog(dialog))
        return 0;
    dialog->menuIds.clear();
    dialog->menuDepth = 0;
    return 1;
}

r13_bool R13_CALL menuSubBegin(R13Dialog* dialog, const uint16_t*, int32_t)
{
    if (!knownDialog(dialog))
        return 0;
    ++dialog->menuDepth;
    return 1;
}

r13_bool R13_CALL menuAddString(R13Dialog* dialog, int32_t id, const uint16_t*, int32_t)
{
    if (!knownDialog(dialog) || dialog->menuDepth == 0)
        return 0;
    dialog->menuIds.push_back(id);
    return 1;
}

r13_bool R13_CALL menuAddSeparator(R13Dialog* dialog)
{
    return knownDialog(dialog) && dialog->menuDepth > 0 ? 1 : 0;
}

r13_bool R13_CALL menuSubEnd(R13Dialog* dialog)
{
    if (!knownDialog(dialog) || dialog->menuDepth == 0)
        return 0;
    --dialog->menuDepth;
    return 1;
}

r13_bool R13_CALL menuFinished(R13Dialog* dialog)
{
    return knownDialog(dialog) ? 1 : 0;
}

ListView* listView(R13Dialog* dialog, int32_t gadget)
{
    if (!knownDialog(dialog))
        return nullptr;
    const auto found = dialog->lists.find(gadget);
    return found == dialog->lists.end() ? nullptr : &found->second;
}

r13_bool R13_CALL listViewAttach(R13Dialog* dialog, int32_t gadget)
{
    if (!knownDialog(dialog))
        return 0;
    dialog->lists[gadget] = ListView();
    return 1;
}

r13_bool R13_CALL listViewSetLayout(R13Dialog* dialog, int32_t gadget, int32_t,
                                    const R13Container* layout)
{
    ListView* view = listView(dialog, gadget);
    if (!view || !known(layout))
        return 0;
    view->textColumn = -1;
    for (const auto& [column, value] : layout->values) {
        if (!value.text && value.number == R13_COLUMN_TEXT) {
            view->textColumn = column;
            break;
        }
    }
    return 1;
}

r13_bool R13_CALL listViewSetProperty(R13Dialog* dialog, int32_t gadget, int32_t, int32_t)
{
    return listView(dialog, gadget) ? 1 : 0;
}

void setRow(ListView& view, int32_t id, std::u16string text)
{
    for (auto& row : view.rows) {
        if (row.first == id) {
            row.second = std::move(text);
            return;
        }
    }
    view.rows.emplace_back(id, std::move(text));
}

bool removeRow(ListView& view, int32_t id)
{
    const auto found = std::find_if(view.rows.begin(), view.rows.end(),
                                    [id](const auto& row) { return row.first == id; });
    if (found == view.rows.end())
        return false;
    view.rows.erase(found);
    view.selected.erase(id);
    return true;
}

r13_bool R13_CALL listViewSetItem(R13Dialog* dialog, int32_t gadget, int32_t id,
                                  const R13Container* data)
{
    ListView* view = listView(dialog, gadget);
    if (!view || !known(data))
        return 0;
    const auto text = data->values.find(view->textColumn);
    setRow(*view, id, text != data->values.end() && text->second.text ? text->second.units : u"");
    return 1;
}

r13_bool R13_CALL listViewRemoveItem(R13Dialog* dialog, int32_t gadget, int32_t id)
{
    ListView* view = listView(dialog, gadget);
    return view && removeRow(*view, id) ? 1 : 0;
}

int32_t R13_CALL listViewItemCount(R13Dialog* dialog, int32_t gadget)
{
    ListView* view = listView(dialog, gadget);
    return view ? static_cast<int32_t>(view->rows.size()) : 0;
}

r13_bool R13_CALL listViewItemLine(R13Dialog* dialog, int32_t gadget, int32_t line, int32_t* id,
                                   R13Container* data)
{
    ListView* view = listView(dialog, gadget);
    if (!view || line < 0 || static_cast<size_t>(line) >= view->rows.size())
        return 0;
    const auto& row = view->rows[static_cast<size_t>(line)];
    if (id)
        *id = row.first;
    if (data && known(data)) {
        R13Container::Value& slot = data->values[view->textColumn];
        slot = R13Container::Value();
        slot.text = true;
        slot.units = row.second;
    }
    return 1;
}

int32_t R13_CALL listViewSelection(R13Dialog* dialog, int32_t gadget, int32_t* ids,
                                   int32_t capacity)
{
    ListView* view = listView(dialog, gadget);
    if (!view)
        return 0;
    int32_t count = 0;
    for (const auto& row : view->rows) {
        if (!view->selected.count(row.first))
            continue;
        if (ids && count < capacity)
            ids[count] = row.first;
        ++count;
    }
    return count;
}

r13_bool R13_CALL listViewDataChanged(R13Dialog* dialog, int32_t gadget)
{
    return listView(dialog, gadget) ? 1 : 0;
}

int32_t R13_CALL listViewApply(R13Dialog* dialog, int32_t gadget, const R13RowChange* changes,
                               int32_t count, R13IdSink out)
{
    ListView* view = listView(dialog, gadget);
    if (!view || (count > 0 && !changes))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        const R13RowChange& change = changes[i];
        if (change.kind == R13_ROW_SET)
            setRow(*view, change.id, units(change.units, change.length));
        else if (change.kind == R13_ROW_REMOVE)
            removeRow(*view, change.id);
    }
    if (out.assign) {
        std::vector<int32_t> ids;
        for (const auto& row : view->rows)
            ids.push_back(row.first);
        out.assign(out.context, ids.data(), static_cast<int32_t>(ids.size()));
    }
    return count;
}

std::pair<R13Dialog*, UserArea*> userArea(void* object)
{
    for (R13Dialog* dialog : host->dialogs) {
        for (auto& [gadget, area] : dialog->userAreas) {
            if (area.object == object)
                return {dialog, &area};
        }
    }
    return {nullptr, nullptr};
}

r13_bool R13_CALL userAreaAttach(R13Dialog* dialog, int32_t gadget, void* object,
                                 const R13UserAreaCallbacks* callbacks, int32_t)
{
    if (!knownDialog(dialog) || !object || !callbacks ||
        callbacks->size < R13_USER_AREA_CALLBACKS_FIRST_SIZE)
        return 0;
    UserArea area;
    area.object = object;
    std::memcpy(&area.callbacks, callbacks,
                std::min<size_t>(callbacks->size, sizeof area.callbacks));
    dialog->userAreas[gadget] = area;
    return 1;
}

void R13_CALL userAreaDetach(void* object)
{
    for (R13Dialog* dialog : host->dialogs) {
        for (auto it = dialog->userAreas.begin(); it != dialog->userAreas.end();) {
            it = it->second.object == object ? dialog->userAreas.erase(it) : std::next(it);
        }
    }
}

int32_t R13_CALL userAreaWidth(void* object)
{
    return userArea(object).second ? kAreaWidth : 0;
}

int32_t R13_CALL userAreaHeight(void* object)
{
    return userArea(object).second ? kAreaHeight : 0;
}

r13_bool R13_CALL userAreaDrawBitmap(void* object, const R13Bitmap* bitmap, int32_t, int32_t,
                                     int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return object && object == host->drawing && host->bitmaps.count(const_cast<R13Bitmap*>(bitmap))
               ? 1
               : 0;
}

void R13_CALL userAreaRedraw(void*)
{
}

R13Bitmap* R13_CALL bitmapNew()
{
    R13Bitmap* bitmap = new R13Bitmap;
    host->bitmaps.insert(bitmap);
    return bitmap;
}

void R13_CALL bitmapFree(R13Bitmap* bitmap)
{
    if (host->bitmaps.erase(bitmap))
        delete bitmap;
}

int32_t R13_CALL bitmapInit(R13Bitmap* bitmap, const char* path, int32_t length, int32_t)
{
    if (!host->bitmaps.count(bitmap))
        return R13_IMAGE_OUT_OF_MEMORY;
    R13Bitmap loaded;
    const int32_t answer = readTiffSize(bytes(path, length), loaded);
    if (answer == R13_IMAGE_OK)
        *bitmap = loaded;
    return answer;
}

int32_t R13_CALL bitmapWidth(const R13Bitmap* bitmap)
{
    return host->bitmaps.count(const_cast<R13Bitmap*>(bitmap)) ? bitmap->width : 0;
}

int32_t R13_CALL bitmapHeight(const R13Bitmap* bitmap)
{
    return host->bitmaps.count(const_cast<R13Bitmap*>(bitmap)) ? bitmap->height : 0;
}

int32_t R13_CALL outString(const uint16_t* text, int32_t length, int32_t buttons, int32_t)
{
    host->boxes.push_back(toUtf8(units(text, length)));
    if (buttons != R13_BUTTONS_YES_NO)
        return R13_ANSWER_OK;
    if (host->answers.empty()) {
        ++host->unanswered;
        return R13_ANSWER_NO;
    }
    const bool yes = host->answers.front();
    host->answers.pop_front();
    return yes ? R13_ANSWER_YES : R13_ANSWER_NO;
}

r13_bool R13_CALL restartApplication(const uint16_t*, int32_t, const uint16_t**)
{
    ++host->restarts;
    return 1;
}

void R13_CALL eventAdd(int32_t)
{
}

void R13_CALL hostCrashHook(char* text)
{
    print(std::string(kPrefix) + "crash hook: " + (text ? text : ""));
}

} // namespace

// ------------------------------------------------------------------ TestHost

TestHost::TestHost(std::string startup, std::string user) : state_(std::make_unique<State>())
{
    if (host)
        std::abort(); // one test host at a time: the table's entries have no context
    host = state_.get();
    state_->startup = std::move(startup);
    state_->user = std::move(user);
    static PVOID handler = AddVectoredExceptionHandler(1, onException);
    (void)handler;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    fillTable();
}

void TestHost::fillTable()
{
    R13HostTable& t = table_;
    t.version = R13_API_VERSION;
    t.size = sizeof(R13HostTable);
    t.mem_alloc = memAlloc;
    t.mem_free = memFree;
    t.startup_path = startupPath;
    t.startup_write_path = startupWritePath;
    t.lister_new = listerNew;
    t.lister_free = listerFree;
    t.lister_init = listerInit;
    t.lister_next = listerNext;
    t.lister_is_dir = listerIsDir;
    t.lister_name = listerName;
    t.file_rename = fileRename;
    t.execute_file = executeFile;
    t.path_check_suffix = pathCheckSuffix;
    t.path_clear_suffix = pathClearSuffix;
    t.path_set_suffix = pathSetSuffix;
    t.path_to_text = pathToText;
    t.text_to_path = textToPath;
    t.resource_load = resourceLoad;
    t.resource_free = resourceFree;
    t.resource_string = resourceString;
    t.console_print = consolePrint;
    t.register_command = registerCommand;
    t.container_new = containerNew;
    t.container_free = containerFree;
    t.container_copy = containerCopy;
    t.container_set_long = containerSetLong;
    t.container_set_string = containerSetString;
    t.container_get_long = containerGetLong;
    t.container_get_string = containerGetString;
    t.dialog_new = dialogNew;
    t.dialog_free = dialogFree;
    t.dialog_open = openWindow;
    t.dialog_close = dialogClose;
    t.dialog_load_resource = dialogLoadResource;
    t.dialog_set_title = dialogSetTitle;
    t.menu_flush_all = menuFlushAll;
    t.menu_sub_begin = menuSubBegin;
    t.menu_add_string = menuAddString;
    t.menu_add_separator = menuAddSeparator;
    t.menu_sub_end = menuSubEnd;
    t.menu_finished = menuFinished;
    t.list_view_attach = listViewAttach;
    t.list_view_set_layout = listViewSetLayout;
    t.list_view_set_property = listViewSetProperty;
    t.list_view_set_item = listViewSetItem;
    t.list_view_remove_item = listViewRemoveItem;
    t.list_view_item_count = listViewItemCount;
    t.list_view_item_line = listViewItemLine;
    t.list_view_selection = listViewSelection;
    t.list_view_data_changed = listViewDataChanged;
    t.user_area_attach = userAreaAttach;
    t.user_area_detach = userAreaDetach;
    t.user_area_width = userAreaWidth;
    t.user_area_height = userAreaHeight;
    t.user_area_draw_bitmap = userAreaDrawBitmap;
    t.user_area_redraw = userAreaRedraw;
    t.bitmap_new = bitmapNew;
    t.bitmap_free = bitmapFree;
    t.bitmap_init = bitmapInit;
    t.bitmap_width = bitmapWidth;
    t.bitmap_height = bitmapHeight;
    t.out_string = outString;
    t.restart_application = restartApplication;
    t.event_add = eventAdd;
    t.crash_hook = hostCrashHook;
    t.list_view_apply = listViewApply;
}

TestHost::~TestHost()
{
    end();
    for (R13Dialog* dialog : state_->dialogs)
        delete dialog;
    for (R13Lister* lister : state_->listers)
        delete lister;
    for (R13Resource* resource : state_->resources)
        delete resource;
    for (R13Container* container : state_->containers)
        delete container;
    for (R13Bitmap* bitmap : state_->bitmaps)
        delete bitmap;
    host = nullptr;
}

void TestHost::start()
{
    loadModulesBelow(joinPath(state_->startup, "plugins"));
    loadModulesBelow(joinPath(state_->user, "plugins"));
}

void TestHost::loadModulesBelow(const std::string& folder)
{
    std::vector<R13Lister::Entry> entries;
    if (!listFolder(folder, entries))
        return;
    for (const R13Lister::Entry& entry : entries) {
        const std::string path = joinPath(folder, entry.name);
        if (entry.folder) {
            if (entry.name != "res")
                loadModulesBelow(path);
            continue;
        }
        if (hasSuffix(path, kNativeSuffix)) {
            loadModule(path);
            continue;
        }
        for (const char* suffix : kPluginSuffixes) {
            if (hasSuffix(path, suffix)) {
                print(std::string(kPrefix) + "not loadable by this host: " + path);
                break;
            }
        }
    }
}

namespace {

// Ends a module that started: request 3, then every command it registered is destroyed.
void endModule(R13Module* module)
{
    if (module->initialised && !module->faulted)
        guarded(module, "request 3",
                [&] { module->main(R13_REQUEST_END, nullptr, nullptr, nullptr); });
    module->initialised = false;
    auto& commands = host->commands;
    for (auto it = commands.begin(); it != commands.end();) {
        if (it->module != module) {
            ++it;
            continue;
        }
        const Command command = *it;
        it = commands.erase(it);
        if (command.destructor)
            guarded(module, "a command's destructor", [&] { command.destructor(command.object); });
    }
}

} // namespace

void TestHost::loadModule(const std::string& path)
{
    auto module = std::make_unique<R13Module>();
    module->path = path;
    module->library = LoadLibraryW(systemPath(path).c_str());
    if (!module->library) {
        print(std::string(kPrefix) + whyNotLoaded(path, GetLastError()));
        return;
    }
    module->main = reinterpret_cast<R13MainFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module->library, R13_MAIN_SYMBOL)));
    if (!module->main) {
        print(std::string(kPrefix) + "no c4d_main: " + path);
        FreeLibrary(module->library);
        return;
    }
    R13Module* const own = module.get();
    host->modules.push_back(std::move(module));
    R13PathArg self{own->path.data(), static_cast<int32_t>(own->path.size())};
    int32_t answer = 0;
    if (!guarded(own, "request 1",
                 [&] { answer = own->main(R13_REQUEST_INIT, &table_, &self, own); }))
        return;
    if (answer != R13_RESULT_OK) {
        print(std::string(kPrefix) + "refused its host: " + path + " (answered " +
              std::to_string(answer) + ")");
        return;
    }
    own->initialised = true;
    int32_t resources = 0;
    int32_t started = 0;
    if (!guarded(own, "message 1",
                 [&] {
                     resources = own->main(
                         R13_REQUEST_MESSAGE,
                         reinterpret_cast<void*>(static_cast<intptr_t>(R13_MESSAGE_LOAD_RESOURCES)),
                         nullptr, nullptr);
                 }) ||
        !guarded(own, "request 2",
                 [&] { started = own->main(R13_REQUEST_START, nullptr, nullptr, nullptr); }))
        return;
    if (started != R13_RESULT_OK) {
        print(std::string(kPrefix) + "start failed: " + path);
        endModule(own);
        return;
    }
    print(std::string(kPrefix) + "loaded: " + path +
          (resources == R13_RESULT_OK ? "" : " (its resources did not load)"));
}

void TestHost::end()
{
    if (state_->ended)
        return;
    state_->ended = true;
    for (auto it = state_->modules.rbegin(); it != state_->modules.rend(); ++it)
        endModule(it->get());
    for (auto& module : state_->modules) {
        // A module that faulted may hold anything in any state: it stays mapped.
        if (!module->faulted && module->library)
            FreeLibrary(module->library);
        module->library = nullptr;
    }
}

std::vector<std::string> TestHost::pluginLines() const
{
    std::vector<std::string> lines;
    for (const std::string& line : state_->console) {
        if (line.compare(0, std::strlen(kPrefix), kPrefix) != 0)
            lines.push_back(line);
    }
    return lines;
}

bool TestHost::hasCommand(int32_t id) const
{
    return std::any_of(state_->commands.begin(), state_->commands.end(),
                       [id](const Command& command) { return command.id == id; });
}

bool TestHost::invoke(int32_t id)
{
    for (const Command& command : state_->commands) {
        if (command.id != id)
            continue;
        r13_bool done = 0;
        const Command copy = command;
        return guarded(copy.module, "execute",
                       [&] { done = copy.callbacks.execute(copy.object, nullptr); }) &&
               done;
    }
    return false;
}

namespace {

R13Dialog* openDialog()
{
    for (auto it = host->dialogs.rbegin(); it != host->dialogs.rend(); ++it) {
        if ((*it)->open)
            return *it;
    }
    return nullptr;
}

} // namespace

bool TestHost::dialogOpen() const
{
    return openDialog() != nullptr;
}

std::string TestHost::dialogTitle() const
{
    R13Dialog* dialog = openDialog();
    return dialog ? toUtf8(dialog->title) : std::string();
}

std::vector<std::string> TestHost::rows(int32_t gadget) const
{
    std::vector<std::string> texts;
    if (ListView* view = listView(openDialog(), gadget)) {
        for (const auto& row : view->rows)
            texts.push_back(toUtf8(row.second));
    }
    return texts;
}

std::vector<int32_t> TestHost::ids(int32_t gadget) const
{
    std::vector<int32_t> found;
    if (ListView* view = listView(openDialog(), gadget)) {
        for (const auto& row : view->rows)
            found.push_back(row.first);
    }
    return found;
}

void TestHost::select(int32_t gadget, const std::vector<int>& positions)
{
    ListView* view = listView(openDialog(), gadget);
    if (!view)
        return;
    view->selected.clear();
    for (int position : positions) {
        if (position >= 0 && static_cast<size_t>(position) < view->rows.size())
            view->selected.insert(view->rows[static_cast<size_t>(position)].first);
    }
}

bool TestHost::send(int32_t id)
{
    R13Dialog* dialog = openDialog();
    if (!dialog || !dialog->callbacks.command)
        return false;
    r13_bool handled = 0;
    return guarded(dialog->module, "command",
                   [&] { handled = dialog->callbacks.command(dialog->object, id, nullptr); }) &&
           handled;
}

std::vector<int32_t> TestHost::menuIds() const
{
    R13Dialog* dialog = openDialog();
    return dialog ? dialog->menuIds : std::vector<int32_t>();
}

void TestHost::answer(bool yes)
{
    state_->answers.push_back(yes);
}

const std::vector<std::string>& TestHost::console() const
{
    return state_->console;
}

const std::vector<std::string>& TestHost::boxes() const
{
    return state_->boxes;
}

int TestHost::unansweredBoxes() const
{
    return state_->unanswered;
}

const std::vector<std::string>& TestHost::openedFiles() const
{
    return state_->opened;
}

int TestHost::restartsAsked() const
{
    return state_->restarts;
}

const std::vector<RefusedRename>& TestHost::refusedRenames() const
{
    return state_->refused;
}

long TestHost::liveAllocations() const
{
    return state_->liveBlocks;
}

} // namespace r13::test
