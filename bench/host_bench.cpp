// r13host's hot paths on real temporary trees: listing a folder the way a plug-in scan
// does, and loading, starting and ending a module.

#include "core/DirectoryLister.h"
#include "support/HostHarness.h"

#include <benchmark/benchmark.h>

#include <string>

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

} // namespace
