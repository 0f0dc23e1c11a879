// String and Filename: the operations the catalogue and the commit build their rules on.
// Each table row is one case; SCOPED_TRACE names the row that failed.

#include "PluginNaming.h"
#include "SdkFixture.h"

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace r13::test {
namespace {

// ------------------------------------------------------------------------- String

TEST(SdkTextString, LengthAndIndexCountUtf16CodeUnits)
{
    struct Case {
        const char* text;
        LONG length;
        LONG index;
        char16_t unit; // at index; 0 outside the string
    } cases[] = {
        {"", 0, 0, 0},
        {"tool.cdl64", 10, 4, u'.'},
        {"tool.cdl64", 10, 10, 0},
        {"tool.cdl64", 10, -1, 0},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         5, 2, 0x00FC},
        // A character outside the Basic Multilingual Plane takes two code units.
        {"\xF0\x9F\x94\x8Ctool.cdl64", 12, 0, 0xD83D},
        {"\xF0\x9F\x94\x8Ctool.cdl64", 12, 1, 0xDD0C},
        {"\xF0\x9F\x94\x8Ctool.cdl64", 12, 2, u't'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " [" + std::to_string(c.index) + "]");
        const String text(c.text);
        EXPECT_EQ(text.GetLength(), c.length);
        EXPECT_EQ(text[c.index], c.unit);
    }
}

// A String keeps a short text inside itself and a longer one on the heap: every operation
// gives the same text on either side of that line, and across it.
TEST(SdkTextString, TextsShortAndLongSurviveCopyMoveAppendAndSearch)
{
    for (size_t length : {0, 1, 26, 27, 28, 29, 54, 55, 56, 300}) {
        SCOPED_TRACE(length);
        std::string ascii;
        for (size_t i = 0; i < length; ++i)
            ascii.push_back(static_cast<char>('a' + i % 26));
        const String text(ascii.c_str());
        ASSERT_EQ(text.GetLength(), static_cast<LONG>(length));
        EXPECT_EQ(text.GetCStringCopy(), ascii);
        EXPECT_EQ(text.GetUnits()[length], 0) << "the units end with a zero";

        String copy(text);
        EXPECT_EQ(copy, text);
        String assigned("x");
        assigned = text;
        EXPECT_EQ(assigned, text);
        String moved(std::move(copy));
        EXPECT_EQ(moved, text);
        EXPECT_EQ(copy.GetLength(), 0) << "a String moved from is empty";
        copy = std::move(moved);
        EXPECT_EQ(copy, text);
        String longer("y");
        for (int i = 0; i < 20; ++i)
            longer += String("0123456789");
        longer = std::move(copy); // a heap text replaced by one of either kind
        EXPECT_EQ(longer, text);

        String doubled(text);
        doubled += doubled; // appended to itself, across the line or not
        EXPECT_EQ(doubled.GetCStringCopy(), ascii + ascii);
        EXPECT_EQ(text + String("!"), String((ascii + "!").c_str()));
        EXPECT_EQ(doubled.SubStr(static_cast<LONG>(length), static_cast<LONG>(length) + 5), text);

        LONG at = -2;
        const size_t found = (ascii + ascii).find(ascii, 1);
        EXPECT_EQ(doubled.FindFirst(text, &at, 1), found != std::string::npos ? TRUE : FALSE);
        EXPECT_EQ(at, found == std::string::npos ? -1 : static_cast<LONG>(found));
        EXPECT_FALSE(text.FindFirst(String("!"), &at));
        EXPECT_EQ(at, -1);
        EXPECT_NE(text, String((ascii + "z").c_str()));
    }
}

TEST(SdkTextString, SubStrTakesCodeUnitsFromAStart)
{
    struct Case {
        const char* text;
        LONG start;
        LONG count;
        const char* expected;
    } cases[] = {
        {"cdl64_DEACT", 0, 5, "cdl64"}, // reactivation: all but the last six
        {"pype_DEACT", 0, 4, "pype"},
        {"tool.cdl64", 5, 5, "cdl64"}, // the suffix after the '.' at 4
        {"tool.cdl64", 0, 10, "tool.cdl64"},
        {"abc", 1, 10, "bc"}, // cut to the end
        {"abc", 3, 1, ""},    // a start at or past the end
        {"abc", 5, 1, ""},
        {"abc", 0, 0, ""},
        {"\xF0\x9F\x94\x8Cx", 0, 2, "\xF0\x9F\x94\x8C"},
        {"\xF0\x9F\x94\x8Cx", 2, 1, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + "+" +
                     std::to_string(c.count));
        EXPECT_EQ(String(c.text).SubStr(c.start, c.count), String(c.expected));
    }
}

TEST(SdkTextString, FindFirstIsAnExactSearchThatGivesThePosition)
{
    struct Case {
        const char* text;
        const char* what;
        Bool found;
        LONG position;
    } cases[] = {
        {"/r/Varnel Tools/x.cdl64", "Varnel", TRUE, 3},
        {"Varnel", "Varnel", TRUE, 0},
        {"/r/VarnelVarnel", "Varnel", TRUE, 3}, // the first occurrence
        {"/r/plugins/x.cdl64", "Varnel", FALSE, -1},
        {"/r/varnel/x.cdl64", "Varnel", FALSE, -1}, // exact: letter case counts
        {"Varne", "Varnel", FALSE, -1},
        {"\xF0\x9F\x94\x8CVarnel", "Varnel", TRUE, 2}, // positions in code units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what);
        LONG position = 77;
        EXPECT_EQ(String(c.text).FindFirst(String(c.what), &position, 0), c.found);
        EXPECT_EQ(position, c.position);
    }
}

TEST(SdkTextString, ComparisonIsExactAndConcatenationJoins)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"res", "res", true},        {"res", "Res", false},
        {"res", "resources", false}, {"Varnel", "Varnel R13", false},
        {"Varnel", "Varnel", true},  {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(String(c.a) == String(c.b), c.equal ? TRUE : FALSE);
        EXPECT_EQ(String(c.a) != String(c.b), c.equal ? FALSE : TRUE);
    }

    EXPECT_EQ(String("cdl64") + String("_DEACT"), String("cdl64_DEACT"));
    String line("Varnel: Error ");
    line += LongToString(-1);
    line += String(" in loading bitmap ");
    EXPECT_EQ(line, String("Varnel: Error -1 in loading bitmap "));
    EXPECT_EQ(String("\xF0\x9F\x94\x8C") + String("x"), String("\xF0\x9F\x94\x8Cx"));
}

TEST(SdkTextString, LongToStringIsDecimalWithASign)
{
    struct Case {
        LONG value;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {-1, "-1"},
                 {-42, "-42"},
                 {2147483647, "2147483647"},
                 {-2147483647 - 1, "-2147483648"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LongToString(c.value), String(c.text));
    }
}

// ----------------------------------------------------------------------- Filename

using SdkTextFilename = SdkFixture;

TEST_F(SdkTextFilename, CheckSuffixComparesTheWholeLastSuffixOfTheLastElement)
{
    struct Case {
        const char* name; // below the plug-in folder
        const char* suffix;
        Bool expected;
    } cases[] = {
        {"x.cdl64", "cdl64", TRUE},
        {"X.CDL64", "cdl64", TRUE}, // the host ignores letter case
        {"x.cdl64_DEACT", "cdl64_DEACT", TRUE},
        {"x.cdl64_DEACT", "cdl64", FALSE},
        {"x.cdl64_DEACT_DEACT", "cdl64_DEACT", FALSE},
        {"x.cdl64.bak", "cdl64", FALSE},
        {"a.cdl64", "cdl", FALSE}, // whole suffix: row order cannot change the outcome
        {"a.pype", "pyp", FALSE},
        {"cof", "cof", FALSE},            // no '.', no suffix
        {"v1.cdl64/cof", "cdl64", FALSE}, // a '.' in a folder name does not count
        {"v1.cdl64/cof", "cof", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.suffix);
        EXPECT_EQ((GeGetPluginPath() + Filename(c.name)).CheckSuffix(String(c.suffix)), c.expected);
    }
}

// The suffixes the SDK and the host are held to agreeing on: the plug-in table, suffixes a
// Unicode fold reaches, and non-ASCII ones.
std::vector<std::string> SuffixTexts()
{
    std::vector<std::string> suffixes;
    for (const char* kind : {"cof", "cob", "cdl", "cdl64", "pyp", "pype", "pypv", "dylib"}) {
        suffixes.push_back(kind);
        suffixes.push_back(std::string(kind) + "_DEACT");
    }
    // Beyond the plug-in table: suffixes a Unicode fold reaches, and non-ASCII ones.
    // A Kelvin sign after an ASCII letter: the letter alone may already decide.
    for (const char* other : {"k", "s", "ss", "\xC3\xA9t\xC3\xA9", "\xE2\x84\xAA", "", "x",
                              "k\xE2\x84\xAA", "c\xE2\x84\xAA", "\xE2\x84\xAAk"})
        suffixes.push_back(other);
    return suffixes;
}

// The names they are tested on: ASCII and other names, every mix of letter case, names
// shorter than the suffix, and the characters whose case folding reaches ASCII (the Kelvin
// sign folds to "k").
std::vector<std::string> SuffixNames()
{
    std::vector<std::string> names = {"",
                                      ".",
                                      "x.",
                                      ".cdl64",
                                      "c",
                                      "x.c",
                                      "x.cd",
                                      "x.cdl6",
                                      "cof",
                                      "a.cdl64/cof",
                                      "a.b.pyp",
                                      "x.cdl64.bak",
                                      "x.cdl64_DEACT_DEACT",
                                      "Gr\xC3\xBC\xC3\x9F"
                                      "e.cdl64",
                                      "x.cdl64\xC3\xA9",
                                      "x.\xC3\xA9t\xC3\xA9",
                                      "x.\xC3\x89T\xC3\x89",
                                      "x.\xE2\x84\xAA",
                                      "x.K",
                                      "x.k",
                                      "x.\xC5\xBF",
                                      "x.S",
                                      "x.\xC3\x9F",
                                      "x.\xFF\xFE"
                                      "cdl",
                                      "x.cdl\x80",
                                      "x.\xE2\x84\xAA"
                                      "cdl",
                                      "x.kk",
                                      "x.KK",
                                      "x.ck",
                                      "x.kc",
                                      "x.k\xE2\x84\xAA"};
    // Every mix of letter case of three suffixes, and a few of the long ones.
    for (const std::string base : {"cof", "pype", "dylib"}) {
        for (unsigned mask = 0; mask < (1u << base.size()); ++mask) {
            std::string mixed = base;
            for (size_t i = 0; i < mixed.size(); ++i) {
                if (mask & (1u << i))
                    mixed[i] =
                        static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[i])));
            }
            names.push_back("tool." + mixed);
            names.push_back("tool." + mixed + "_DEACT");
            names.push_back("tool." + mixed + "_deact");
        }
    }
    for (const char* name : {"x.CDL64_DEACT", "x.Cdl64_Deact", "x.cDL64_dEACT", "x.DYLIB_deact"})
        names.push_back(name);

    return names;
}

// The SDK answers ASCII suffix tests itself; every answer must be the host's own.
TEST_F(SdkTextFilename, CheckSuffixAnswersAsTheHostDoes)
{
    const std::vector<std::string> suffixes = SuffixTexts();
    const std::vector<std::string> names = SuffixNames();
    const auto hostCheck = harness.table().path_check_suffix;
    ASSERT_NE(hostCheck, nullptr);
    int matched = 0;
    for (const std::string& name : names) {
        const Filename path = Native(joinPath(pluginFolder, name));
        for (const std::string& suffix : suffixes) {
            SCOPED_TRACE(name + " / " + suffix);
            const String text(suffix.c_str());
            const std::string& native = path.GetNative();
            const Bool host =
                hostCheck(native.data(), static_cast<int32_t>(native.size()),
                          reinterpret_cast<const uint16_t*>(text.GetUnits()), text.GetLength())
                    ? TRUE
                    : FALSE;
            EXPECT_EQ(path.CheckSuffix(text), host);
            matched += host ? 1 : 0;
        }
    }
    // The answers the rules fix, so that agreeing on everything false could not pass.
    const Filename kelvin = Native(joinPath(pluginFolder, "x.\xE2\x84\xAA"));
    EXPECT_TRUE(kelvin.CheckSuffix(String("k")));
    EXPECT_TRUE(Native(joinPath(pluginFolder, "tool.PyPe")).CheckSuffix(String("pype")));
    EXPECT_TRUE(Native(joinPath(pluginFolder, "x.cDL64_dEACT")).CheckSuffix(String("cdl64_DEACT")));
    EXPECT_TRUE(Native(joinPath(pluginFolder, "x.\xC3\x89T\xC3\x89"))
                    .CheckSuffix(String("\xC3\xA9t\xC3\xA9")));
    EXPECT_FALSE(Native(joinPath(pluginFolder, "x.cdl6")).CheckSuffix(String("cdl64")));
    EXPECT_FALSE(Native(joinPath(pluginFolder, "x.cdl\x80")).CheckSuffix(String("cdl")));
    EXPECT_TRUE(Native(joinPath(pluginFolder, "x.KK")).CheckSuffix(String("k\xE2\x84\xAA")));
    EXPECT_FALSE(Native(joinPath(pluginFolder, "x.ck")).CheckSuffix(String("k\xE2\x84\xAA")));
    EXPECT_GT(matched, 100);
}

// The SDK clears a suffix, and sets an ASCII one, itself; every path it makes must be the
// one the host makes: a suffix set, a suffix cleared, and a clear followed by a set, which
// hands the host the cleared path with a trailing '.' (docs/host.md, "Suffixes").
TEST_F(SdkTextFilename, ClearAndSetSuffixGiveTheHostsPaths)
{
    const R13HostTable& table = harness.table();
    ASSERT_NE(table.path_clear_suffix, nullptr);
    ASSERT_NE(table.path_set_suffix, nullptr);
    const auto hostClear = [&table](const std::string& path) {
        std::string out = "(not given)";
        R13PathSink sink{&out, [](void* context, const char* data, int32_t length) {
                             static_cast<std::string*>(context)->assign(
                                 data, static_cast<size_t>(length));
                         }};
        table.path_clear_suffix(path.data(), static_cast<int32_t>(path.size()), sink);
        return out;
    };
    const auto hostSet = [&table](const std::string& path, const String& suffix) {
        std::string out = "(not given)";
        R13PathSink sink{&out, [](void* context, const char* data, int32_t length) {
                             static_cast<std::string*>(context)->assign(
                                 data, static_cast<size_t>(length));
                         }};
        table.path_set_suffix(path.data(), static_cast<int32_t>(path.size()),
                              reinterpret_cast<const uint16_t*>(suffix.GetUnits()),
                              suffix.GetLength(), sink);
        return out;
    };

    std::vector<std::string> paths;
    for (const std::string& name : SuffixNames())
        paths.push_back(joinPath(pluginFolder, name));
    // Paths of no folder, and paths whose last element is empty or all suffix.
    for (const char* bare : {"", ".", "..", "/", "a/", "a.b/", "/a.b/", ".cof", "x", "x.y.z"})
        paths.push_back(bare);
    std::vector<std::string> suffixes = SuffixTexts();
    suffixes.push_back("a.b");  // a '.' inside the new suffix
    suffixes.push_back("\x7f"); // the last ASCII code
    int changed = 0;
    for (const std::string& native : paths) {
        const Filename start = Native(native);
        Filename cleared = start;
        cleared.ClearSuffixComplete();
        EXPECT_EQ(cleared.GetNative(), hostClear(native)) << native;
        for (const std::string& suffix : suffixes) {
            SCOPED_TRACE(native + " / " + suffix);
            const String text(suffix.c_str());
            Filename set = start;
            set.SetSuffix(text);
            EXPECT_EQ(set.GetNative(), hostSet(native, text));
            changed += set.GetNative() != native ? 1 : 0;
            Filename clearedThenSet = start;
            clearedThenSet.ClearSuffixComplete();
            clearedThenSet.SetSuffix(text);
            EXPECT_EQ(clearedThenSet.GetNative(), hostSet(hostClear(native) + ".", text));
            // The path tests as the path it now is, also after a test of the one before.
            (void)set.CheckSuffix(text);
            set.ClearSuffixComplete();
            const std::string& now = set.GetNative();
            EXPECT_EQ(set.CheckSuffix(text),
                      table.path_check_suffix(now.data(), static_cast<int32_t>(now.size()),
                                              reinterpret_cast<const uint16_t*>(text.GetUnits()),
                                              text.GetLength())
                          ? TRUE
                          : FALSE);
        }
    }
    // The paths the rules fix, so that agreeing on nothing happening could not pass.
    Filename deactivated = Native("/r/a.b.Pyp");
    deactivated.ClearSuffixComplete();
    EXPECT_EQ(deactivated.GetNative(), "/r/a.b");
    deactivated.SetSuffix(String("Pyp_DEACT"));
    EXPECT_EQ(deactivated.GetNative(), "/r/a.b.Pyp_DEACT");
    Filename replaced = Native("/r/v1.2/tool");
    replaced.SetSuffix(String("cdl64"));
    EXPECT_EQ(replaced.GetNative(), "/r/v1.2/tool.cdl64");
    replaced.SetSuffix(String("\xE2\x84\xAA"));
    EXPECT_EQ(replaced.GetNative(), "/r/v1.2/tool.\xE2\x84\xAA");
    EXPECT_GT(changed, 1000);
}

// A path remembers where its suffix starts after the first test; every change of the
// path must forget it, so that the next tests answer for the new path.
TEST_F(SdkTextFilename, CheckSuffixAnswersForThePathAsItIsAfterEveryChange)
{
    const Filename start = Native(joinPath(pluginFolder, "tool.cdl64"));
    const Filename longer = Native(joinPath(pluginFolder, "another tool.x.pype_DEACT"));
    struct Case {
        const char* change;
        std::function<void(Filename&)> apply;
    } cases[] = {
        {"clear the suffix", [](Filename& path) { path.ClearSuffixComplete(); }},
        {"set another suffix", [](Filename& path) { path.SetSuffix(String("pyp_DEACT")); }},
        {"clear, then set",
         [](Filename& path) {
             path.ClearSuffixComplete();
             path.SetSuffix(String("cof"));
         }},
        {"set a file without a suffix", [](Filename& path) { path.SetFile(Filename("README")); }},
        {"set a non-ASCII file", [](Filename& path) { path.SetFile(Native("x.\xE2\x84\xAA")); }},
        {"set a folder with a '.'", [](Filename& path) { path.SetDirectory(Filename("v1.2")); }},
        {"set an empty file part", [](Filename& path) { path.SetFile(Filename()); }},
        {"copy another path", [&longer](Filename& path) { path = longer; }},
        {"move another path",
         [&longer](Filename& path) {
             Filename other = longer;
             path = std::move(other);
         }},
        {"move this path away",
         [](Filename& path) {
             Filename taken = std::move(path);
             (void)taken;
         }},
        {"move a tested path in",
         [&longer](Filename& path) {
             Filename other = longer;
             (void)other.CheckSuffix(String("pype_DEACT"));
             path = std::move(other);
             (void)other.CheckSuffix(String("pype_DEACT")); // the moved-from one stays usable
         }},
    };
    const auto hostCheck = harness.table().path_check_suffix;
    ASSERT_NE(hostCheck, nullptr);
    const char* suffixes[] = {"cdl64", "cdl64_DEACT", "pype_DEACT", "pyp_DEACT", "cof",
                              "k",     "cdl64/a",     "2/tool",     ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Filename path = start;
        ASSERT_TRUE(path.CheckSuffix(String("cdl64")));
        c.apply(path);
        const std::string& native = path.GetNative();
        for (const char* suffix : suffixes) {
            SCOPED_TRACE(native + " / " + suffix);
            const String text(suffix);
            const Bool host =
                hostCheck(native.data(), static_cast<int32_t>(native.size()),
                          reinterpret_cast<const uint16_t*>(text.GetUnits()), text.GetLength())
                    ? TRUE
                    : FALSE;
            EXPECT_EQ(path.CheckSuffix(text), host);
        }
    }
    // A copy keeps the answers of the path it was made from.
    Filename copy = start;
    EXPECT_TRUE(copy.CheckSuffix(String("CDL64")));
    copy.SetSuffix(String("cof"));
    EXPECT_TRUE(copy.CheckSuffix(String("cof")));
    EXPECT_FALSE(copy.CheckSuffix(String("cdl64")));
    EXPECT_TRUE(start.CheckSuffix(String("cdl64")));
}

// Paths and texts of ASCII convert in the SDK; every conversion must be the host's own,
// ASCII or not, short or longer than any buffer, valid UTF-8 or not.
TEST_F(SdkTextFilename, PathsAndTextsConvertAsTheHostConvertsThem)
{
    std::vector<std::string> paths = {
        "", "tool.cdl64", "/a/Plugin 00002 Fracture", "tab\there",
        "nul\x01"
        "ctl\x1f",
        "\x7f",
        "Gr\xC3\xBC\xC3\x9F"
        "e",
        "bad\xFF\xFE", "half\xC3", "\xE2\x84\xAA.cof",
        // Names widened eight bytes at a time: one word exactly,
        // and a byte that is not ASCII in each part of a name.
        "Plugin 8", "Plugin\xC3\xA9", "Plugins \xC3\xA9t\xC3\xA9 2024", "Plugins 2024 ABC\xC3\xA9",
        // and sixteen at a time: one block exactly, two blocks,
        // and a byte that is not ASCII only in the last block,
        // which overlaps the one before.
        "Plugin 00005 Hai", "Plugin 00005 Hair Grooming Tool", "\xC3\xA9lugin 00005 Hai",
        "Plugin 00005 Hai\xC3\xA9", "Plugin 00005 Hair Grooming T\xC3\xA9\xC3\xA9l"};
    paths.push_back(std::string(512, 'a'));              // the longest the SDK widens itself
    paths.push_back(std::string(600, 'a'));              // beyond the SDK's own buffer
    paths.push_back(std::string(600, 'a') + "\xC3\xA9"); // and not ASCII
    const R13HostTable& table = harness.table();
    for (const std::string& bytes : paths) {
        SCOPED_TRACE(bytes);
        String host;
        R13TextSink text{&host, [](void* context, const uint16_t* units, int32_t length) {
                             *static_cast<String*>(context) =
                                 String(reinterpret_cast<const char16_t*>(units), length);
                         }};
        table.path_to_text(bytes.data(), static_cast<int32_t>(bytes.size()), text);
        const Filename path = Native(bytes);
        EXPECT_EQ(path.GetString(), host);
        if (bytes.find('/') == std::string::npos) {
            EXPECT_EQ(Native("/folder/" + bytes).GetFileString(), host);
            EXPECT_EQ(path.GetFileString(), host); // no separator: the whole path
        }

        // And back: the text as a path, as the host writes it.
        std::string back;
        R13PathSink sink{&back, [](void* context, const char* data, int32_t length) {
                             static_cast<std::string*>(context)->assign(
                                 data, static_cast<size_t>(length));
                         }};
        table.text_to_path(reinterpret_cast<const uint16_t*>(host.GetUnits()), host.GetLength(),
                           sink);
        EXPECT_EQ(Filename(host).GetNative(), back);
    }
}

TEST_F(SdkTextFilename, DeactivationAndReactivationFormTheNameThePluginExpects)
{
    struct Case {
        const char* name;
        bool deactivate;
        const char* expected;
    } cases[] = {
        {"tool.cdl64", true, "tool.cdl64_DEACT"},
        {"tool.cdl64_DEACT", false, "tool.cdl64"},
        {"x.pype_DEACT", false, "x.pype"},
        {"x.cof_DEACT", false, "x.cof"},
        {"x.dylib", true, "x.dylib_DEACT"}, // an eleven-character deactivated suffix
        {"x.dylib_DEACT", false, "x.dylib"},
        {"Tool.CDL64", true, "Tool.CDL64_DEACT"}, // the suffix goes in unchanged
        {"Tool.CDL64_DEACT", false, "Tool.CDL64"},
        // Inner parts of a name with several dots are kept both ways.
        {"a.b.pyp", true, "a.b.pyp_DEACT"},
        {"a.b.pyp_DEACT", false, "a.b.pyp"},
        // A hidden file: its suffix is all of the name after the '.'.
        {".cdl64", true, ".cdl64_DEACT"},
        {".cdl64_DEACT", false, ".cdl64"},
    };
    // A '.' in the folder must not disturb the name's suffix.
    const Filename folder = GeGetPluginPath() + Filename("v1.2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RenamedPath(folder, Filename(c.name), c.deactivate),
                  folder + Filename(c.expected));
    }
}

TEST_F(SdkTextFilename, JoiningAndTheTextOfAPath)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
        const char* fileString;
    } cases[] = {
        {"/r/plugins", "Tools", "/r/plugins/Tools", "Tools"},
        {"/r/plugins/", "Tools", "/r/plugins/Tools", "Tools"}, // one separator
        {"/", "plugins", "/plugins", "plugins"},
        {"/r/plugins/A", "x.cdl64", "/r/plugins/A/x.cdl64", "x.cdl64"},
        {"/r", "\xF0\x9F\x94\x8Ctool.cdl64", "/r/\xF0\x9F\x94\x8Ctool.cdl64",
         "\xF0\x9F\x94\x8Ctool.cdl64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        const Filename joined = Filename(c.folder) + Filename(c.name);
        EXPECT_EQ(joined.GetString(), String(c.joined));
        EXPECT_EQ(joined.GetFileString(), String(c.fileString));
        EXPECT_EQ(joined, Filename(c.joined));
    }
    EXPECT_EQ(Filename("plugins").GetFileString(), String("plugins"));
}

TEST_F(SdkTextFilename, TheHostFoldersJoinedWithPluginsAreTheTwoRoots)
{
    EXPECT_EQ(GeGetStartupPath() + Filename("plugins"), Native(tree.startupPlugins()));
    EXPECT_EQ(GeGetStartupWritePath() + Filename("plugins"), Native(tree.userPlugins()));
    EXPECT_EQ(GeGetPluginPath(), Native(pluginFolder))
        << "the folder of the module path of R13_REQUEST_INIT";
}

TEST_F(SdkTextFilename, SetDirectoryThenSetFileGiveTheSamePathOnEveryCall)
{
    // As the banner does on every Init, on one Filename.
    const Filename expected = Native(joinPath(pluginFolder, "res/banner.tif"));
    Filename path;
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        path.SetDirectory(GeGetPluginPath() + Filename("res"));
        path.SetFile(Filename("banner.tif"));
        EXPECT_EQ(path, expected);
        EXPECT_EQ(path.GetString(), String(joinPath(pluginFolder, "res/banner.tif").c_str()));
    }
}

} // namespace
} // namespace r13::test
