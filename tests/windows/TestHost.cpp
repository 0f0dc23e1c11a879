// The Windows test host: loading the modules under both roots, ending them, and the
// steps a test drives them with.

#include "TestHostState.h"

#include "WindowsPaths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace r13::test {

namespace {

#if defined(_WIN64)
// Windows loads a DLL only into a process of the same bitness, so the one suffix this host loads
// depends on how the test was built.
const char16_t* const kNativeSuffix = u"cdl64";
#else
const char16_t* const kNativeSuffix = u"cdl";
#endif
// Files that are reported but not loaded. The native suffix is listed too, but loadModulesBelow()
// tests for it first, so it never gets as far as this list.
const char16_t* const kPluginSuffixes[] = {u"cof", u"cob",  u"cdl",  u"cdl64",
                                           u"pyp", u"pype", u"pypv", u"dylib"};

} // namespace

TestHost::TestHost(std::string startup, std::string user) : state_(std::make_unique<State>())
{
    if (host)
        std::abort(); // one test host at a time: the table's entries have no context
    // endModule() and loadModule() reach the state through this pointer, so it must be set before
    // any module is loaded. It only borrows the state; state_ owns it.
    host = state_.get();
    // Handed to the modules as the table's paths are: without "." or ".." elements.
    state_->startup = normalPath(startup);
    state_->user = normalPath(user);
    catchFaults();
    // Without this, Windows may show a message box for a module it can't load, for instance
    // because a DLL it needs is missing, and the run would wait for a click. The failure comes
    // back from LoadLibraryW instead. The mode holds for the whole process.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    fillTable();
}

// Runs in the constructor because loadModule() hands the table's address to each module with
// request 1.
void TestHost::fillTable()
{
    table_.version = R13_API_VERSION;
    table_.size = sizeof(R13HostTable);
    fillServiceEntries(table_);
    fillDialogEntries(table_);
}

// The order matters: end() still sends requests to modules and reads `host`, so the dialogs are
// deleted after it and the pointer is cleared last. Clearing it also lets the next test host be
// made.
TestHost::~TestHost()
{
    end();
    for (R13Dialog* dialog : state_->dialogs)
        delete dialog;
    host = nullptr;
}

// The start-up root goes first, so its commands are registered ahead of the user root's, and
// invoke() takes the first command that has the ID.
void TestHost::start()
{
    loadModulesBelow(joinPath(state_->startup, "plugins"));
    loadModulesBelow(joinPath(state_->user, "plugins"));
}

void TestHost::loadModulesBelow(const std::string& folder)
{
    std::vector<FolderEntry> entries;
    // A folder that can't be listed is passed over without a message, so a root need not have a
    // "plugins" folder.
    if (!listFolder(folder, entries))
        return;
    for (const FolderEntry& entry : entries) {
        const std::string path = joinPath(folder, entry.name);
        if (entry.folder) {
            // Other folders are searched to any depth, but nothing inside a folder named "res" is
            // loaded or reported.
            if (entry.name != "res")
                loadModulesBelow(path);
            continue;
        }
        if (hasSuffix(path, kNativeSuffix)) {
            loadModule(path);
            continue;
        }
        for (const char16_t* suffix : kPluginSuffixes) {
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
    // With the flag cleared, a second call sends no request 3. That happens when a start fails:
    // loadModule() ends the module at once, and end() comes to it again later.
    module->initialised = false;
    auto& commands = host->commands;
    for (auto it = commands.begin(); it != commands.end();) {
        if (it->module != module) {
            ++it;
            continue;
        }
        // Copied and erased before the destructor is called, so the list no longer names an object
        // that is being destroyed, even if the destructor faults.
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
    // The detour through a plain function pointer type avoids compiler warnings about casting
    // between unlike function types. Nothing checks the signature: the export must really be an
    // R13MainFn.
    module->main = reinterpret_cast<R13MainFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module->library, R13_MAIN_SYMBOL)));
    // The module has not joined the host's list yet, so end() would never see it and the library
    // has to be freed here.
    if (!module->main) {
        print(std::string(kPrefix) + "no c4d_main: " + path);
        FreeLibrary(module->library);
        return;
    }
    // The list takes ownership before the module's first request, so end() finds the module and
    // frees its library even if it refuses the host. The raw pointer stays valid because the
    // module object itself doesn't move.
    R13Module* const own = module.get();
    host->modules.push_back(std::move(module));
    // Points into the module's own path string and carries the length separately, so that string
    // must not change while the module may use it.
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
    // Set before the start request, so that a module whose start fails still gets request 3 from
    // endModule().
    own->initialised = true;
    int32_t resources = 0;
    int32_t started = 0;
    // The message number travels in the pointer argument itself; there is no memory behind it. If
    // message 1 faults, the "||" keeps request 2 from being sent. A plain failure to load
    // resources doesn't stop the start and is only added to the line printed below.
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
    // Ending the module here removes the commands it registered before its start failed. Its
    // library stays loaded until end().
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
    // Set first, so the destructor does nothing more after a test has called end() itself.
    state_->ended = true;
    // Modules end in the reverse of their load order, and all have ended before the loop below
    // unloads the first library.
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
        // A line shorter than the prefix compares as unequal, so a line of one blank counts as the
        // plug-in's own.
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
        // Works on a copy because the command may change the list while it runs. The result is
        // true only if the call came through without a fault and the callback reported success; an
        // unknown ID gives false.
        const Command copy = command;
        return guarded(copy.module, "execute",
                       [&] { done = copy.callbacks.execute(copy.object, nullptr); }) &&
               done;
    }
    return false;
}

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
    // A list view that isn't there gives the same empty result as one without rows, and no failure
    // is recorded.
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
    // Replaces the former selection. Positions outside the rows are skipped silently: with row IDs
    // 5, 8 and 9, the positions 0, 2 and 7 select 5 and 9.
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
    // The answer is kept in a local, so it can still be read if the command closes its dialog.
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

// A reference to the live list, not a snapshot: lines printed later appear in it, and it must not
// be used after the test host is gone.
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
