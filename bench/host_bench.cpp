// r13host's hot paths on real temporary trees: listing a folder the way a plug-in scan
// does, loading, starting and ending a module, and starting and ending a host of a
// thousand modules beside the floor of loading them.

#include "core/files/DirectoryLister.h"
#include "support/HostHarness.h"

#include <r13_abi.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

using r13::NativePath;
using r13::test::TestTree;

// One folder of `entries` files and sub-folders, as a wide plug-in root looks.
void ListAFolder(benchmark::State& state)
{
    TestTree tree;
    const NativePath folder = tree.startupPlugins();
    const int entries = static_cast<int>(state.range(0));
    for (int i = 0; i < entries; ++i) {
        const NativePath name = r13::joinPath(folder, "Plugin" + std::to_string(i));
        if (i % 2 == 0)
            TestTree::makeFolder(name);
        else
            TestTree::write(name + ".cdl64");
    }
    r13::DirectoryLister lister;
    for (auto _ : state) {
        lister.init(folder);
        int seen = 0;
        while (lister.next())
            seen += lister.isDir() ? 1 : 0;
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(ListAFolder)->Arg(100)->Arg(1000)->Arg(10000);

// A host that finds, loads, starts and ends one module.
void LoadHello(benchmark::State& state)
{
    TestTree tree;
    TestTree::installModule(r13::joinPath(tree.startupPlugins(), "Hello"), r13::test::helloModule(),
                            r13::test::helloResources());
    for (auto _ : state) {
        r13::test::HostHarness harness(tree, {}, "en", false);
        harness.start();
        harness.shutdown();
    }
}
BENCHMARK(LoadHello)->Unit(benchmark::kMillisecond);

// What any host must do to start the modules of a tree and let them go: walk its folders
// ("res" folders left out, as the host leaves them), stat each module file, load it and
// find its entry, keeping every one loaded, then close them all, the last loaded first.
// Answers how many modules loaded.
int loadAndCloseEvery(const NativePath& root)
{
    std::vector<void*> libraries;
    std::vector<NativePath> folders{root};
    while (!folders.empty()) {
        const NativePath folder = folders.back();
        folders.pop_back();
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || name == "res")
                continue;
            const NativePath path = r13::joinPath(folder, name);
            if (entry->d_type == DT_DIR) {
                folders.push_back(path);
                continue;
            }
            struct stat file {};
            if (name.size() < 6 || name.compare(name.size() - 6, 6, ".cdl64") != 0 ||
                ::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
                continue;
            void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (library && ::dlsym(library, R13_MAIN_SYMBOL))
                libraries.push_back(library);
            else if (library)
                ::dlclose(library);
        }
        ::closedir(dir);
    }
    const int loaded = static_cast<int>(libraries.size());
    for (auto it = libraries.rbegin(); it != libraries.rend(); ++it)
        ::dlclose(*it);
    return loaded;
}

// A headless host started over a thousand distinct module files, one a folder with its
// res folder beside it, and ended again: discovery, loading, the start requests, the end
// requests and the unloading. Its floor, taken just before it in every iteration, is
// loadAndCloseEvery over the same tree (limit_ms).
void StartModules(benchmark::State& state, const char* module)
{
    constexpr int kModules = 1000;
    TestTree tree;
    const NativePath built = r13::test::builtModule(module);
    const NativePath res = r13::test::builtModuleResources(module);
    for (int i = 0; i < kModules; ++i) {
        char folder[32];
        std::snprintf(folder, sizeof folder, "Module %04d", i);
        TestTree::installModule(r13::joinPath(tree.startupPlugins(), folder), built,
                                TestTree::exists(res) ? res : NativePath());
    }
    using Clock = std::chrono::steady_clock;
    double limit = 0;
    for (auto _ : state) {
        const auto walked = Clock::now();
        if (loadAndCloseEvery(tree.startupPlugins()) != kModules) {
            state.SkipWithError("not every module file loaded");
            break;
        }
        const auto started = Clock::now();
        limit += std::chrono::duration<double>(started - walked).count();
        {
            r13::test::HostHarness harness(tree, {}, "en", false);
            harness.start();
            harness.shutdown();
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    }
    state.counters["limit_ms"] = limit * 1e3 / static_cast<double>(state.iterations());
    state.counters["modules"] = kModules;
}
BENCHMARK_CAPTURE(StartModules, working, "iconcommand")
    ->Name("modules/working")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3);
BENCHMARK_CAPTURE(StartModules, failing, "iconcommandfails")
    ->Name("modules/failing")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3);

} // namespace
