// What the command line names and the host did not make: a script whose read fails or whose
// name is not UTF-8, start-up and user folders that are missing or are files. Each is told in
// one line and ends the run with status 2, or the host goes on as a user would expect; none
// starts a host that quietly has nothing to run.

#include "hostile/HostileSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace r13::test {
namespace {

// The folders of a run, made in `tree` by a row as it needs them.
struct Folders {
    NativePath startup;
    NativePath user;
    NativePath script; // empty: no script
};

struct CommandLineCase {
    const char* name;
    std::function<void(const TestTree&, Folders&)> arrange;
    int exitStatus;
    const char* said; // in standard error for status 2, else in standard output
    bool userMade;    // the user folder exists after the run
};

void PrintTo(const CommandLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, IsToldInOneLineOrRunsAsGiven)
{
    const CommandLineCase& c = GetParam();
    TestTree tree;
    Folders folders{tree.startup(), tree.user(), {}};
    c.arrange(tree, folders);
    std::vector<NativePath> arguments{"--headless", "--startup", folders.startup, "--user",
                                      folders.user};
    if (!folders.script.empty())
        arguments.insert(arguments.end(), {"--script", folders.script});
    const BinaryRun run = runHostBinary(arguments);

    ASSERT_TRUE(run.end.exited) << run.end.describe();
    EXPECT_EQ(run.end.status, c.exitStatus) << run.out << run.err;
    const std::string& told = c.exitStatus == 2 ? run.err : run.out;
    EXPECT_NE(told.find(c.said), std::string::npos) << "expected \"" << c.said << "\" in:\n"
                                                    << run.out << run.err;
    if (c.exitStatus == 2) {
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "") << "nothing ran";
    }
    struct stat info;
    EXPECT_EQ(::stat(folders.user.c_str(), &info) == 0 && S_ISDIR(info.st_mode), c.userMade);
}

const char* const kPassingScript = "expect console \"r13host: 0 modules loaded, 0 failed, 0 not "
                                   "loadable by this host\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        // The read fails with EIO at the first byte; it ran as an empty script.
        CommandLineCase{"aScriptWhoseReadFails",
                        [](const TestTree&, Folders& f) { f.script = "/proc/self/mem"; }, 2,
                        "r13host: /proc/self/mem: cannot be read (Input/output error)", true},
        // Decoded as text and encoded again, the name lost its byte and named no file.
        CommandLineCase{"aScriptNameThatIsNotUtf8",
                        [](const TestTree& tree, Folders& f) {
                            f.script =
                                TestTree::write(joinPath(tree.base(), "\xff.txt"), kPassingScript);
                        },
                        0, "r13host: 0 modules loaded", true},
        CommandLineCase{
            "aMissingStartupFolder",
            [](const TestTree& tree, Folders& f) { f.startup = joinPath(tree.base(), "nowhere"); },
            2, "/nowhere does not exist", true},
        CommandLineCase{"aStartupFolderThatIsAFile",
                        [](const TestTree& tree, Folders& f) {
                            f.startup = TestTree::write(joinPath(tree.base(), "a-file"));
                        },
                        2, "r13host: the start-up folder ", true},
        CommandLineCase{"aUserFolderThatIsAFile",
                        [](const TestTree& tree, Folders& f) {
                            f.user = TestTree::write(joinPath(tree.base(), "a-file"));
                        },
                        2, "/a-file is not a folder", false},
        // As at a first start: made, with the folders above it.
        CommandLineCase{"aMissingUserFolder",
                        [](const TestTree& tree, Folders& f) {
                            f.user = joinPath(tree.base(), "new/user");
                            f.script = TestTree::write(joinPath(tree.base(), "s.r13script"),
                                                       kPassingScript);
                        },
                        0, "r13host: made the user folder ", true},
        CommandLineCase{"aUserFolderThatCannotBeMade",
                        [](const TestTree& tree, Folders& f) {
                            f.user =
                                joinPath(TestTree::write(joinPath(tree.base(), "a-file")), "user");
                        },
                        2, "/a-file/user cannot be reached (Not a directory)", false}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace r13::test
