// r13host's command line.

#include "core/startup/HostOptions.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace r13::test {
namespace {

// The second argument stands for the path of the running program. Fixing it here makes the default
// startup folder predictable.
ParsedOptions parse(std::vector<std::string> arguments)
{
    return parseHostOptions(arguments, "/opt/r13host/r13host");
}

TEST(Options, FoldersKeepTheirBytesAndBecomeAbsolute)
{
    // A lone \xE9 is not a complete UTF-8 sequence, so a parser that took folders through a UTF-8
    // conversion would lose the byte and fail the comparison below.
    const ParsedOptions parsed =
        parse({"--headless", "--startup", "/data/caf\xE9", "--user", "rel/u", "--lang", "de",
               "--load-only", "Hello, Varnel", "--script", "/s.r13script"});
    ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
    const HostOptions& o = *parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.startupFolder, "/data/caf\xE9") << "a folder name need not be UTF-8";
    EXPECT_EQ(o.startupPluginRoot(), "/data/caf\xE9/plugins");
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // A relative folder is resolved against the working directory of the test process, so the
    // expected text has to be built at run time.
    EXPECT_EQ(o.userFolder, std::string(cwd) + "/rel/u");
    EXPECT_EQ(o.language, "de");
    // The one value is split at its comma and the space after it is dropped: "Hello, Varnel" gives
    // two names.
    EXPECT_EQ(o.loadOnly, QStringList({"Hello", "Varnel"}));
    EXPECT_EQ(o.scriptFile, "/s.r13script");
}

TEST(Options, TheStartupFolderDefaultsToTheHostsOwn)
{
    const ParsedOptions parsed = parse({"--headless"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->startupFolder, "/opt/r13host");
    EXPECT_FALSE(parsed.options->userFolder.empty());
    EXPECT_FALSE(parsed.options->language.isEmpty());
}

TEST(Options, MistakesGiveOneLineAndHelpStopsParsing)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    for (const Case& c :
         {Case{{"--bogus"}, "r13host: unknown option --bogus (see --help)"},
          Case{{"--user"}, "r13host: --user needs a value (see --help)"},
          Case{{"--startup", ""}, "r13host: --startup needs a value (see --help)"}}) {
        const ParsedOptions parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.error, c.error);
    }
    // Arguments are read from left to right and the first one that settles the outcome wins: help
    // hides the mistake after it, and a mistake hides the help after it.
    EXPECT_TRUE(parse({"--headless", "--help", "--bogus"}).helpRequested);
    EXPECT_FALSE(parse({"--bogus", "--help"}).helpRequested);
}

} // namespace
} // namespace r13::test
