// c4d_main's request table: what each request runs and what the host gets back.

#include "SdkFixture.h"

#include <cstdint>

namespace r13::test {
namespace {

// --------------------------------------------------------- R13_REQUEST_INIT refusals

enum class PathKind { Good, NoArgument, NullBytes, Empty };

// One row of the start-up table: a usable call with one thing changed, so a wrong answer points at
// a single check.
struct InitCase {
    const char* name;
    int32_t version;
    int64_t sizeChange; // added to the table's size field
    bool nullTable;
    PathKind path;
    int32_t expected;
};

class SdkEntryInit : public HostFixture, public ::testing::WithParamInterface<InitCase> {};

TEST_P(SdkEntryInit, StartUpAcceptsOnlyAUsableTableAndModulePath)
{
    // table is a reference, so the version and size edits below land in the harness's own table,
    // the same object whose address is passed to the request.
    const InitCase& c = GetParam();
    R13HostTable& table = harness.table();
    table.version = c.version;
    // The sum is done in signed 64 bits because sizeChange may be negative while the size field is
    // unsigned. With 8-byte pointers, -2 * kOneEntry takes 16 bytes off the size.
    table.size = static_cast<uint32_t>(static_cast<int64_t>(table.size) + c.sizeChange);
    // Edited as a copy, so the fixture's pathArg keeps its bytes and length.
    R13PathArg arg = pathArg;
    if (c.path == PathKind::NullBytes)
        arg.bytes = nullptr;
    // bytes stays non-null here, so this row tests the length alone, apart from the NullBytes row.
    if (c.path == PathKind::Empty)
        arg.length = 0;

    const int32_t answer = Request(R13_REQUEST_INIT, c.nullTable ? nullptr : &table,
                                   c.path == PathKind::NoArgument ? nullptr : &arg, nullptr);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(entryLog().startCalls + entryLog().messageCalls + entryLog().endCalls, 0)
        << "R13_REQUEST_INIT calls no plug-in function";

    if (c.expected == R13_RESULT_OK) {
        // Compares addresses, not contents: the SDK keeps a pointer to the host's table, so that
        // table has to outlive the started SDK.
        EXPECT_EQ(t_C4DOS, &table);
        EXPECT_EQ(GeGetPluginPath(), Native(pluginFolder));
    } else {
        // A refused start-up leaves the SDK unstarted: the next requests find no plug-in.
        EXPECT_FALSE(GeGetPluginPath().Content());
        EXPECT_EQ(Request(R13_REQUEST_START), R13_RESULT_FALSE);
        // The first pointer argument carries the message id as an integer and is not an address to
        // read from; 1 is just some id.
        EXPECT_EQ(Request(R13_REQUEST_MESSAGE, reinterpret_cast<void*>(intptr_t{1})),
                  R13_RESULT_ERROR);
        EXPECT_EQ(entryLog().startCalls + entryLog().messageCalls, 0);
    }
}

const int32_t kMin = R13_API_VERSION_MIN;
// The size of one table entry, a pointer. The rows use it to find the limit: one entry less than
// the full table is still accepted, two less is refused.
const int64_t kOneEntry = static_cast<int64_t>(sizeof(void*));

INSTANTIATE_TEST_SUITE_P(
    Table, SdkEntryInit,
    ::testing::Values(
        InitCase{"Accepted", kMin, 0, false, PathKind::Good, R13_RESULT_OK},
        InitCase{"NewerVersion", kMin + 500, 0, false, PathKind::Good, R13_RESULT_OK},
        InitCase{"LargerTable", kMin, kOneEntry, false, PathKind::Good, R13_RESULT_OK},
        InitCase{"VersionBelow13000", kMin - 1, 0, false, PathKind::Good, R13_RESULT_REFUSED},
        InitCase{"NullTable", kMin, 0, true, PathKind::Good, R13_RESULT_REFUSED},
        InitCase{"TableOfAHostBeforeTheRowBatch", kMin, -kOneEntry, false, PathKind::Good,
                 R13_RESULT_OK},
        InitCase{"TableSmallerThanTheFirst", kMin, -2 * kOneEntry, false, PathKind::Good,
                 R13_RESULT_REFUSED},
        InitCase{"NoModulePath", kMin, 0, false, PathKind::NoArgument, R13_RESULT_REFUSED},
        InitCase{"NullPathBytes", kMin, 0, false, PathKind::NullBytes, R13_RESULT_REFUSED},
        InitCase{"EmptyModulePath", kMin, 0, false, PathKind::Empty, R13_RESULT_REFUSED}),
    [](const auto& instance) { return std::string(instance.param.name); });

// ------------------------------------------------- requests before a successful start

struct UnstartedCase {
    const char* name;
    int32_t request;
    int32_t expected;
};

// Built on HostFixture because the test must send its request before any R13_REQUEST_INIT.
class SdkEntryUnstarted : public HostFixture,
                          public ::testing::WithParamInterface<UnstartedCase> {};

TEST_P(SdkEntryUnstarted, RequestsBeforeStartUpReachNoPluginFunction)
{
    const UnstartedCase& c = GetParam();
    EXPECT_EQ(Request(c.request, reinterpret_cast<void*>(intptr_t{1})), c.expected);
    EXPECT_EQ(entryLog().startCalls + entryLog().messageCalls + entryLog().endCalls, 0);
}

// The answers differ by request: a start answers R13_RESULT_FALSE, an end is accepted although
// nothing was started, and a message gets the same error as an unknown request number.
INSTANTIATE_TEST_SUITE_P(
    Table, SdkEntryUnstarted,
    ::testing::Values(UnstartedCase{"Start", R13_REQUEST_START, R13_RESULT_FALSE},
                      UnstartedCase{"End", R13_REQUEST_END, R13_RESULT_OK},
                      UnstartedCase{"Unknown4", 4, R13_RESULT_ERROR},
                      UnstartedCase{"Message", R13_REQUEST_MESSAGE, R13_RESULT_ERROR},
                      UnstartedCase{"Unknown", 9, R13_RESULT_ERROR}),
    [](const auto& instance) { return std::string(instance.param.name); });

// ------------------------------------------------------ requests after the start-up

int g_marker = 0; // its address is the untyped data of the message rows

// One request to a started SDK, with the answer the host must get and the number of calls each
// plug-in function must see.
struct StartedCase {
    const char* name;
    int32_t request;
    intptr_t p1;
    Bool pluginAnswer; // what PluginStart or PluginMessage answers
    int32_t expected;
    int startCalls;
    int messageCalls;
    LONG messageId; // as PluginMessage must receive it
};

class SdkEntryStarted : public SdkFixture, public ::testing::WithParamInterface<StartedCase> {};

TEST_P(SdkEntryStarted, EachRequestRunsItsFunctionAndAnswersAsTheTableSays)
{
    const StartedCase& c = GetParam();
    // Both answers are set because a row sends one request and reaches at most one of the two
    // functions. They must be in place before Request, since the entry functions answer from the
    // log.
    entryLog().startResult = c.pluginAnswer;
    entryLog().messageResult = c.pluginAnswer;

    EXPECT_EQ(Request(c.request, reinterpret_cast<void*>(c.p1), &g_marker), c.expected);
    EXPECT_EQ(entryLog().startCalls, c.startCalls);
    EXPECT_EQ(entryLog().messageCalls, c.messageCalls);
    EXPECT_EQ(entryLog().endCalls, 0);
    // Without a message call the log keeps its initial id 0 and null data pointer, so comparing
    // with g_marker would fail for the start and unknown rows.
    if (c.messageCalls > 0) {
        EXPECT_EQ(entryLog().lastMessageId, c.messageId);
        EXPECT_EQ(entryLog().lastMessageData, &g_marker)
            << "the data pointer is passed on untouched";
    }
}

// Where pointers have 64 bits this is 2^32, so kHighBits + 5 is 4294967301, whose low 32 bits are
// 5. Where they have 32 bits it is 0 and the row sends a plain 5.
const intptr_t kHighBits = static_cast<intptr_t>(sizeof(intptr_t) > 4 ? (int64_t{1} << 32) : 0);

// A FALSE from PluginStart reaches the host as 0, but a FALSE from PluginMessage as -1. Non-zero
// answers such as 7 become 1 for both. The unknown requests must give an error and call nothing,
// even with the plug-in set to answer TRUE.
INSTANTIATE_TEST_SUITE_P(
    Table, SdkEntryStarted,
    ::testing::Values(StartedCase{"StartTrue", R13_REQUEST_START, 0, TRUE, 1, 1, 0, 0},
                      StartedCase{"StartFalse", R13_REQUEST_START, 0, FALSE, 0, 1, 0, 0},
                      // Any non-zero Bool is TRUE; the host still gets exactly 1.
                      StartedCase{"StartNonZero", R13_REQUEST_START, 0, 7, 1, 1, 0, 0},
                      StartedCase{"Unknown4", 4, 1, TRUE, R13_RESULT_ERROR, 0, 0, 0},
                      StartedCase{"MessageTrue", R13_REQUEST_MESSAGE, 1, TRUE, 1, 0, 1, 1},
                      StartedCase{"MessageFalse", R13_REQUEST_MESSAGE, 1, FALSE, -1, 0, 1, 1},
                      StartedCase{"MessageNonZero", R13_REQUEST_MESSAGE, 0, 7, 1, 0, 1, 0},
                      StartedCase{"MessageIdIsTheLow32Bits", R13_REQUEST_MESSAGE, kHighBits + 5,
                                  TRUE, 1, 0, 1, 5},
                      StartedCase{"MessageIdNegative", R13_REQUEST_MESSAGE, -2, FALSE, -1, 0, 1,
                                  -2},
                      StartedCase{"Unknown0", 0, 1, TRUE, R13_RESULT_ERROR, 0, 0, 0},
                      StartedCase{"Unknown5", 5, 1, TRUE, R13_RESULT_ERROR, 0, 0, 0},
                      StartedCase{"Unknown7", 7, 1, TRUE, R13_RESULT_ERROR, 0, 0, 0},
                      StartedCase{"UnknownNegative", -1, 1, TRUE, R13_RESULT_ERROR, 0, 0, 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

// ---------------------------------------------------------- repeated start and end

using SdkEntryCounting = HostFixture;

TEST_F(SdkEntryCounting, OnlyTheFirstStartUpInitialisesAndOnlyTheLastEndEnds)
{
    // Gives id 1 the text "a", which the GeLoadString(1) checks below use to tell whether the
    // resource is still loaded.
    WriteResources("enum { IDS_A = 1 };\n", "IDS_A \"a\"\n");
    ASSERT_EQ(StartSdk(), R13_RESULT_OK);
    ASSERT_TRUE(resource.Init());

    // A later R13_REQUEST_INIT only counts: it neither checks nor takes its table and path.
    R13HostTable other = harness.table();
    const NativePath otherModule = joinPath(tree.userPlugins(), "Other/other.cdl64");
    // Only points into otherModule, which must therefore stay alive and unchanged until the last
    // request that uses otherPath.
    R13PathArg otherPath{otherModule.data(), static_cast<int32_t>(otherModule.size())};
    EXPECT_EQ(Request(R13_REQUEST_INIT, &other, &otherPath, nullptr), R13_RESULT_OK);
    // As a first start-up, a null table or a missing path is refused; here both are accepted
    // because the SDK is already running. This brings the count to three.
    EXPECT_EQ(Request(R13_REQUEST_INIT, nullptr, nullptr, nullptr), R13_RESULT_OK);
    EXPECT_EQ(t_C4DOS, &harness.table());
    EXPECT_EQ(GeGetPluginPath(), Native(pluginFolder));

    // Three start-ups: two ends only count off.
    for (int i = 0; i < 2; ++i) {
        // The count goes from three to two, then to one, so the plug-in is still running after
        // both passes.
        EXPECT_EQ(Request(R13_REQUEST_END), R13_RESULT_OK);
        EXPECT_EQ(entryLog().endCalls, 0);
        EXPECT_NE(resource.GetHandle(), nullptr);
        EXPECT_EQ(GeLoadString(1), String("a"));
    }

    // The last end: PluginEnd (with everything still there), then resource and path go.
    EXPECT_EQ(Request(R13_REQUEST_END), R13_RESULT_OK);
    EXPECT_EQ(entryLog().endCalls, 1);
    // PluginEnd recorded this while it ran. The checks on resource and path further down look at
    // the state after the request returned, and together they prove the order.
    EXPECT_TRUE(entryLog().resourceLoadedAtEnd) << "resource is freed after PluginEnd, not before";
    EXPECT_EQ(entryLog().pluginPathAtEnd, pluginFolder);
    EXPECT_EQ(resource.GetHandle(), nullptr);
    EXPECT_EQ(GeLoadString(1), String());
    EXPECT_FALSE(GeGetPluginPath().Content());

    // Ended: a further end changes nothing, and a new start-up takes the new table.
    EXPECT_EQ(Request(R13_REQUEST_END), R13_RESULT_OK);
    // Still 1: an end with no start-up left to match must not run PluginEnd again.
    EXPECT_EQ(entryLog().endCalls, 1);
    EXPECT_EQ(Request(R13_REQUEST_START), R13_RESULT_FALSE);
    // The same arguments were ignored while the SDK was running. With the count back at zero this
    // is a first start-up again, so its table and path are taken.
    EXPECT_EQ(Request(R13_REQUEST_INIT, &other, &otherPath, nullptr), R13_RESULT_OK);
    EXPECT_EQ(t_C4DOS, &other);
    // The plug-in path is the folder of the module, so "Other/other.cdl64" gives "Other".
    EXPECT_EQ(GeGetPluginPath(), Native(joinPath(tree.userPlugins(), "Other")));
    // Point the SDK back at the host's table before the fixture ends it.
    EXPECT_EQ(Request(R13_REQUEST_END), R13_RESULT_OK);
    // other is a local variable, so t_C4DOS would dangle once the test body returns. The end just
    // before brings the count to zero, without which this start-up would only count and leave the
    // old pointer in place.
    EXPECT_EQ(StartSdk(), R13_RESULT_OK);
    EXPECT_EQ(t_C4DOS, &harness.table());
}

} // namespace
} // namespace r13::test
