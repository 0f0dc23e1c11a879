// SIGTERM and SIGINT while a call into a plug-in runs, and a standard output closed under the
// host, through the r13host binary. Each ends the host in order: no further script line
// runs, the open dialog closes and keeps its place, every module ends; a signal then ends the
// process as the signal does, and a closed output ends it with status 1 and one line on
// standard error rather than by SIGPIPE.

#include "hostile/HostileSupport.h"

#include "varnel/VarnelFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {
namespace {

struct SignalCase {
    const char* name;
    bool headless;
    const char* signalName; // R13_TEST_SIGNAL
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

class Signals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Signals, EndTheHostInOrderWithTheSignalsStatus)
{
    const SignalCase& c = GetParam();
    TestTree tree;
    installVarnel(tree);
    TestTree::installModule(joinPath(tree.userPlugins(), "Signaller"), builtModule("signaller"));
    const NativePath script =
        TestTree::write(joinPath(tree.base(), "s.r13script"),
                        "command 1027318\ncommand 1057310\nexpect console \"never printed\"\n");
    std::vector<NativePath> arguments{"--startup", tree.startup(), "--user",
                                      tree.user(), "--script",     script};
    if (c.headless)
        arguments.insert(arguments.begin(), "--headless");
    const BinaryRun run =
        runHostBinary(arguments, [&] { ::setenv("R13_TEST_SIGNAL", c.signalName, 1); });

    EXPECT_FALSE(run.end.exited) << run.end.describe() << run.out << run.err;
    EXPECT_EQ(run.end.signal, c.signal) << run.end.describe() << run.out << run.err;
    EXPECT_NE(run.out.find(std::string("r13host: ending on SIG") + c.signalName), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("script failed"), std::string::npos) << "no line ran after it";
    EXPECT_NE(run.out.find("signaller: ended"), std::string::npos) << "the modules ended";
    if (!c.headless) {
        const NativePath settings = joinPath(tree.user(), "prefs/r13host.ini");
        ASSERT_TRUE(TestTree::exists(settings)) << "the open dialog's place was not kept";
        EXPECT_NE(TestTree::read(settings).find("1027318=@Rect("), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Signals,
                         ::testing::Values(SignalCase{"desktopTerm", false, "TERM", SIGTERM},
                                           SignalCase{"desktopInt", false, "INT", SIGINT},
                                           SignalCase{"headlessTerm", true, "TERM", SIGTERM}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(SignalsClosedOutput, EndsTheHostWithALineOnStandardErrorNotBySigpipe)
{
    TestTree tree;
    installVarnel(tree);
    const NativePath script =
        TestTree::write(joinPath(tree.base(), "s.r13script"), "command 1027318\ndump\nclose\n");
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "desktop");
        std::vector<NativePath> arguments{"--startup", tree.startup(), "--user",
                                          tree.user(), "--script",     script};
        if (headless)
            arguments.insert(arguments.begin(), "--headless");
        const BinaryRun run = runHostBinary(arguments, [] {
            // Standard output is a pipe that nobody reads any more.
            int ends[2];
            if (::pipe(ends) == 0) {
                ::close(ends[0]);
                ::dup2(ends[1], 1);
                ::close(ends[1]);
            }
        });
        ASSERT_TRUE(run.end.exited) << run.end.describe() << run.err;
        EXPECT_EQ(run.end.status, 1) << run.err;
        EXPECT_EQ(run.err, "r13host: standard output cannot be written (Broken pipe); ending\n");
    }
}

// A script read from a FIFO: its writer holds it open after part of the script, or no
// writer ever opens it. The host waits for the rest; the first SIGTERM or SIGINT ends the
// wait and the host, with the signal's status, before any module loads.
TEST(SignalsWhileReadingTheScript, EndTheHostAtTheFirstSignal)
{
    const struct {
        bool writerHoldsIt;
        int signal;
        const char* line;
    } cases[] = {{true, SIGTERM, "r13host: ending on SIGTERM\n"},
                 {false, SIGTERM, "r13host: ending on SIGTERM\n"},
                 {true, SIGINT, "r13host: ending on SIGINT\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.writerHoldsIt ? "a writer that never closes" : "no writer") +
                     ", " + c.line);
        TestTree tree;
        installVarnel(tree);
        const NativePath fifo = joinPath(tree.base(), "s.r13script");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        int writer = -1;
        if (c.writerHoldsIt) {
            // Read and write: the open does not wait for a reader, and the FIFO stays open
            // for writing while the host reads it.
            writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(writer, 0);
            const char part[] = "command 1027318\n";
            ASSERT_EQ(::write(writer, part, sizeof part - 1), ssize_t(sizeof part - 1));
        }
        const int signal = c.signal;
        const BinaryRun run = runHostBinary(
            {"--headless", "--startup", tree.startup(), "--user", tree.user(), "--script", fifo},
            [signal] {
                // One signal a second after the start, from a process of its own, while
                // the host waits for the script.
                const pid_t host = ::getpid();
                if (::fork() == 0) {
                    ::sleep(1);
                    ::kill(host, signal);
                    ::_exit(0);
                }
            });
        if (writer >= 0)
            ::close(writer);
        EXPECT_FALSE(run.end.exited) << run.end.describe() << run.out << run.err;
        EXPECT_EQ(run.end.signal, c.signal) << run.end.describe() << run.out << run.err;
        EXPECT_EQ(run.out, c.line) << run.err;
    }
}

} // namespace
} // namespace r13::test
