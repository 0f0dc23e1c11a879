#pragma once
// The SDK linked into this executable, started against the real host core in the same
// process: a temporary plug-in tree, a HostHarness on it, and R13_REQUEST_INIT with the host's
// table and a module path inside the tree, so that GeGetPluginPath() is a folder the test
// can fill (res/ and all). The module file itself need not exist.

#include "EntryLog.h"
#include "r13sdk.h"
#include "support/HostHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Readable failure messages for the SDK's value types.
void PrintTo(const String& text, std::ostream* out);
void PrintTo(const Filename& path, std::ostream* out);

namespace r13::test {

using r13::joinPath;
using r13::NativePath;
using r13::test::HostHarness;
using r13::test::TestTree;

// The host is running; the SDK is not started yet (the request table needs that).
class HostFixture : public ::testing::Test {
protected:
    HostFixture();
    // Ends the SDK as often as it was started, so the next test finds it unstarted:
    // no module path, `resource` freed.
    void TearDown() override;

    // c4d_main, keeping count of the start-ups it accepted and the ends it received.
    int32_t Request(int32_t request, void* p1 = nullptr, void* p2 = nullptr, void* p3 = nullptr);
    // R13_REQUEST_INIT with the harness's table and `pathArg`.
    int32_t StartSdk();

    // A file below the plug-in folder, written with its folders; returns its path.
    NativePath WritePluginFile(const std::string& relative, const std::string& content);
    // res/c4d_symbols.h and res/strings_en/strings.txt of the plug-in folder.
    void WriteResources(const std::string& symbols, const std::string& strings);
    // A real TIFF picture of width x height in the plug-in folder's res/.
    NativePath WriteTiff(const std::string& name, int width, int height);

    // Declared first, so destroyed last: once the harness's host is gone, the SDK's
    // t_C4DOS would point at its freed table (the SDK keeps the table after the last end
    // request, for the host's own clean-up), and the module-wide `resource` still reads it
    // when the process exits.
    struct ForgetTable {
        ~ForgetTable() { t_C4DOS = nullptr; }
    } forgetTable;
    TestTree tree;
    HostHarness harness{tree};
    const NativePath pluginFolder; // <startup>/plugins/Probe
    const NativePath modulePath;   // <plugin folder>/probe.cdl64
    R13PathArg pathArg{};
    int starts = 0;
};

// The host is running and the SDK started (R13_REQUEST_INIT accepted).
class SdkFixture : public HostFixture {
protected:
    void SetUp() override;
};

// A native path as a Filename, byte for byte.
Filename Native(const NativePath& path);

} // namespace r13::test
