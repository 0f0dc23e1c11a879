// The table's entries for memory, the start-up folders, listing, renaming, paths,
// resources, bitmaps, the console, registration and restarting.

#include "TestHostState.h"

#include "WindowsPaths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace r13::test {

namespace {

#if defined(_WIN64)
const WORD kNativeMachine = IMAGE_FILE_MACHINE_AMD64;
#else
const WORD kNativeMachine = IMAGE_FILE_MACHINE_I386;
#endif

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
    return host->listers.make();
}

void R13_CALL listerFree(R13Lister* lister)
{
    host->listers.free(lister);
}

r13_bool R13_CALL listerInit(R13Lister* lister, const char* dir, int32_t length, int32_t)
{
    if (!host->listers.knows(lister))
        return 0;
    lister->entries.clear();
    lister->next = 0;
    return listFolder(bytes(dir, length), lister->entries) ? 1 : 0;
}

r13_bool R13_CALL listerNext(R13Lister* lister)
{
    if (!host->listers.knows(lister) || lister->next >= lister->entries.size())
        return 0;
    ++lister->next;
    return 1;
}

const FolderEntry* current(R13Lister* lister)
{
    if (!host->listers.knows(lister) || lister->next == 0)
        return nullptr;
    return &lister->entries[lister->next - 1];
}

r13_bool R13_CALL listerIsDir(R13Lister* lister)
{
    const FolderEntry* entry = current(lister);
    return entry && entry->folder ? 1 : 0;
}

void R13_CALL listerName(R13Lister* lister, R13PathSink out)
{
    if (const FolderEntry* entry = current(lister))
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
    return hasSuffix(bytes(path, length), units(suffix, suffixLength)) ? 1 : 0;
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
    return host->resources.adopt(std::move(resource));
}

void R13_CALL resourceFree(R13Resource* resource)
{
    host->resources.free(resource);
}

r13_bool R13_CALL resourceString(const R13Resource* resource, int32_t id, R13TextSink out)
{
    if (!host->resources.knows(resource))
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
    std::memcpy(&command.callbacks, registration->callbacks,
                std::min<size_t>(registration->callbacks->size, sizeof command.callbacks));
    command.callbacks.size = sizeof command.callbacks;
    command.object = registration->object;
    command.destructor = registration->destructor;
    host->commands.push_back(command);
    return 1;
}

R13Bitmap* R13_CALL bitmapNew()
{
    return host->bitmaps.make();
}

void R13_CALL bitmapFree(R13Bitmap* bitmap)
{
    host->bitmaps.free(bitmap);
}

int32_t R13_CALL bitmapInit(R13Bitmap* bitmap, const char* path, int32_t length, int32_t)
{
    if (!host->bitmaps.knows(bitmap))
        return R13_IMAGE_OUT_OF_MEMORY;
    R13Bitmap loaded;
    const int32_t answer = readTiffSize(bytes(path, length), loaded);
    if (answer == R13_IMAGE_OK)
        *bitmap = loaded;
    return answer;
}

int32_t R13_CALL bitmapWidth(const R13Bitmap* bitmap)
{
    return host->bitmaps.knows(bitmap) ? bitmap->width : 0;
}

int32_t R13_CALL bitmapHeight(const R13Bitmap* bitmap)
{
    return host->bitmaps.knows(bitmap) ? bitmap->height : 0;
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

bool exists(const std::string& path)
{
    return GetFileAttributesW(systemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool hasSuffix(const std::string& path, const std::u16string& suffix)
{
    const size_t dot = suffixDot(path);
    return dot != std::string::npos && sameIgnoringAsciiCase(toUtf16(path.substr(dot + 1)), suffix);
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

bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries)
{
    // A folder that closes a link cycle yields nothing, as r13_abi.h promises: so the
    // loader's walk and a module's end, however the links run.
    if (closesLinkCycle(folder) || !readFolder(folder, entries))
        return false;
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return nameBefore(a.name, b.name);
    });
    return true;
}

void fillServiceEntries(R13HostTable& t)
{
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
    t.bitmap_new = bitmapNew;
    t.bitmap_free = bitmapFree;
    t.bitmap_init = bitmapInit;
    t.bitmap_width = bitmapWidth;
    t.bitmap_height = bitmapHeight;
    t.restart_application = restartApplication;
    t.event_add = eventAdd;
    t.crash_hook = hostCrashHook;
}

} // namespace r13::test
