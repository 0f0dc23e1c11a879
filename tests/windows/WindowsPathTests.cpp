// Paths on Windows: the SDK's Filename with either separator, and the test host's
// conversions between the table's UTF-8 and the system's UTF-16.

#include "WindowsPaths.h"

#include "r13sdk.h"

#include <gtest/gtest.h>

#include <string>

// The SDK's entry point, linked in with Filename, calls these; no host ever calls it here.
Bool PluginStart()
{
    return FALSE;
}

Bool PluginMessage(LONG, void*)
{
    return FALSE;
}

void PluginEnd()
{
}

namespace r13::test {
namespace {

TEST(WindowsPathFilename, TakesPathsApartAtEitherSeparatorAndJoinsWithABackslash)
{
    struct Case {
        const char* path;
        const char* file;      // GetFile
        const char* directory; // GetDirectory
    };
    const Case cases[] = {
        {"C:\\plugins\\Tool\\x.cdl64", "x.cdl64", "C:\\plugins\\Tool"},
        {"C:/plugins/Tool/x.cdl64", "x.cdl64", "C:/plugins/Tool"},
        {"C:\\plugins/Tool\\x.cdl64", "x.cdl64", "C:\\plugins/Tool"},
        {"C:\\x.cdl64", "x.cdl64", "C:\\"}, // the drive's root, not its current folder
        {"\\\\server\\share\\x", "x", "\\\\server\\share"},
        {"x.cdl64", "x.cdl64", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Filename path = Filename::FromNative(std::string(c.path));
        EXPECT_EQ(path.GetFile().GetNative(), c.file);
        EXPECT_EQ(path.GetDirectory().GetNative(), c.directory);
    }

    const auto join = [](const char* a, const char* b) {
        return (Filename::FromNative(std::string(a)) + Filename::FromNative(std::string(b)))
            .GetNative();
    };
    EXPECT_EQ(join("C:\\startup", "plugins"), "C:\\startup\\plugins");
    EXPECT_EQ(join("C:/startup/", "plugins"), "C:/startup\\plugins");
    EXPECT_EQ(join("C:\\", "plugins"), "C:\\plugins");
    EXPECT_EQ(join("C:\\startup\\\\", "\\plugins"), "C:\\startup\\plugins");
}

TEST(WindowsPathFilename, TheSuffixIsThatOfTheLastElementWhateverItsSeparator)
{
    Filename path = Filename::FromNative(std::string("C:\\v1.2\\tool"));
    path.ClearSuffixComplete(); // no host: nothing changes
    EXPECT_EQ(path.GetNative(), "C:\\v1.2\\tool");
    EXPECT_EQ(Filename::FromNative(std::string("C:/a.b/c")).GetFileString().GetLength(), 1);
    EXPECT_EQ(Filename::FromNative(std::string("C:\\a.b\\cd")).GetFileString().GetLength(), 2);
}

TEST(WindowsPathText, EverySystemNameSurvivesTheTripThroughUtf8)
{
    const std::u16string names[] = {
        u"plain.cdl64",
        u"Pl\u00FCg \U0001F39B Tools", // outside the Basic Multilingual Plane
        u"lone \xD800 high",           // unpaired surrogates, which NTFS allows
        u"lone \xDC00 low",
        std::u16string(u"\xDBFF\xDFFF"), // the last code point
    };
    for (const std::u16string& name : names)
        EXPECT_EQ(toUtf16(toUtf8(name)), name);
    EXPECT_EQ(toUtf8(u"\U0001F39B"), "\xF0\x9F\x8E\x9B");
    EXPECT_EQ(toUtf16("bad \xFF byte"), u"bad \uFFFD byte");
}

TEST(WindowsPathText, APathReachesTheSystemWithThePrefixThatLiftsMaxPath)
{
    EXPECT_EQ(systemPath("C:/a/b"), L"\\\\?\\C:\\a\\b");
    EXPECT_EQ(systemPath("\\\\server\\share\\x"), L"\\\\?\\UNC\\server\\share\\x");
    EXPECT_EQ(systemPath("relative\\x"), L"relative\\x");
    EXPECT_EQ(joinPath("C:\\a\\", "/b"), "C:\\a\\b");
}

// "." and ".." elements are resolved as the system resolves a path without the "\\?\"
// prefix, which would take them as names: textually, never above the drive or the share.
// Names the system's own resolving would cut (a trailing dot or space) stay.
TEST(WindowsPathText, DotElementsAreResolvedBeforeThePrefixIsAdded)
{
    struct Case {
        const char* path;
        const char* normal;
    };
    const Case cases[] = {
        {"C:\\a\\.\\b", "C:\\a\\b"},
        {"C:/a/b/../c", "C:/a/c"},
        {"C:\\a\\..\\..\\b", "C:\\b"},
        {"C:\\..", "C:\\"},
        {"C:\\a\\b\\..\\", "C:\\a"},
        {"C:\\a\\b\\", "C:\\a\\b\\"},
        {"C:\\a/.\\b/", "C:\\a\\b/"},
        {"\\\\server\\share\\..\\x", "\\\\server\\share\\x"},
        {"\\\\server\\share\\.", "\\\\server\\share"},
        {"C:\\a.\\b \\...\\c", "C:\\a.\\b \\...\\c"},
        {"relative\\..\\x", "relative\\..\\x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalPath(c.path), c.normal) << c.path;

    EXPECT_EQ(systemPath("C:\\a\\.\\b\\..\\c"), L"\\\\?\\C:\\a\\c");
    EXPECT_EQ(systemPath("C:/a//b/"), L"\\\\?\\C:\\a\\b");
    EXPECT_EQ(systemPath("C:\\.."), L"\\\\?\\C:\\");
    EXPECT_EQ(systemPath("//server/share/./x/../y"), L"\\\\?\\UNC\\server\\share\\y");
}

} // namespace
} // namespace r13::test
