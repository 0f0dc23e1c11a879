/*
 * Exercises the file helpers on real files in test folders: two rename functions that must not
 * overwrite a file, the functions that check, clear and set a name's suffix, and the conversion
 * between native paths and text. The rename tests run both functions through one table, each round
 * in its own folder, since a round that succeeds has already moved the file. The round-trip tests
 * chain clearing and setting a suffix with a rename, the way a module is deactivated and
 * reactivated. Many names hold bytes that are not UTF-8, because native paths must keep them
 * unchanged.
 */
#include "core/files/FileOps.h"

#include "support/TestFolder.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace r13::test {
namespace {

using r13::NativePath;

// Pairs a rename function with the name that failure messages print, so that a failed check inside
// the shared loop tells which of the two broke the rule.
struct RenameFunction {
    const char* name;
    std::function<bool(const NativePath&, const NativePath&)> rename;
};

// renameNoReplace and its fallback must obey the same rules.
const RenameFunction kRenames[] = {
    {"renameNoReplace", r13::renameNoReplace},
    {"linkThenUnlink", r13::linkThenUnlink},
};

TEST(FileOpsRename, MovesTheFileWhenTheTargetIsFree)
{
    for (const RenameFunction& f : kRenames) {
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(folder.writeFile("tool.cdl64", "module"));
        EXPECT_TRUE(f.rename(folder / "tool.cdl64", folder / "tool.cdl64_DEACT")) << f.name;
        EXPECT_FALSE(TestFolder::exists(folder / "tool.cdl64")) << f.name;
        EXPECT_EQ(TestFolder::readBytes(folder / "tool.cdl64_DEACT"), "module") << f.name;
    }
}

// The two files differ in content, so a target overwritten, a source lost or the two swapped would
// each show in the bytes read afterwards.
TEST(FileOpsRename, NeverReplacesAnExistingFile)
{
    for (const RenameFunction& f : kRenames) {
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(folder.writeFile("tool.cdl64", "new"));
        ASSERT_TRUE(folder.writeFile("tool.cdl64_DEACT", "old"));
        EXPECT_FALSE(f.rename(folder / "tool.cdl64", folder / "tool.cdl64_DEACT")) << f.name;
        EXPECT_EQ(TestFolder::readBytes(folder / "tool.cdl64"), "new") << f.name;
        EXPECT_EQ(TestFolder::readBytes(folder / "tool.cdl64_DEACT"), "old") << f.name;
    }
}

// A fallback stopped between its link and its unlink leaves one file under both names; the
// next rename of it finishes the job rather than refusing a clash. One name spelled two ways,
// or a real second file, is still refused.
TEST(FileOpsRename, FinishesARenameStoppedBetweenLinkAndUnlink)
{
    for (const RenameFunction& f : kRenames) {
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(folder.writeFile("tool.cdl64", "module"));
        // A hard link gives one file two directory entries, which is the state a fallback leaves
        // when it stops after linking. Source and target then exist but are the same file, so
        // removing the source name loses nothing.
        ASSERT_EQ(::link((folder / "tool.cdl64").c_str(), (folder / "tool.cdl64_DEACT").c_str()),
                  0);
        EXPECT_TRUE(f.rename(folder / "tool.cdl64", folder / "tool.cdl64_DEACT")) << f.name;
        EXPECT_FALSE(TestFolder::exists(folder / "tool.cdl64")) << f.name;
        EXPECT_EQ(TestFolder::readBytes(folder / "tool.cdl64_DEACT"), "module") << f.name;

        // The same entry by two spellings, even with a second name elsewhere, is one name.
        ASSERT_TRUE(folder.makeFolders("sub"));
        // This link brings the file back to two names, so a link count above one cannot serve as
        // proof that source and target are separate entries.
        ASSERT_EQ(::link((folder / "tool.cdl64_DEACT").c_str(), (folder / "sub/other").c_str()), 0);
        // Going through "sub/.." leads back to the same directory entry. Finishing this "rename"
        // by unlinking the source would delete the very name that should remain, so it has to be
        // refused although both paths lead to one file.
        EXPECT_FALSE(f.rename(folder / "tool.cdl64_DEACT", folder / "sub/../tool.cdl64_DEACT"))
            << f.name;
        EXPECT_EQ(TestFolder::readBytes(folder / "tool.cdl64_DEACT"), "module") << f.name;
        EXPECT_EQ(TestFolder::readBytes(folder / "sub/other"), "module") << f.name;
    }
}

TEST(FileOpsRename, RefusesWhatCannotBeRenamed)
{
    for (const RenameFunction& f : kRenames) {
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(folder.writeFile("file", "x"));
        EXPECT_FALSE(f.rename(folder / "missing", folder / "target")) << f.name;
        EXPECT_FALSE(f.rename(folder / "file", folder / "no/such/folder/file")) << f.name;
        EXPECT_FALSE(f.rename("", folder / "target")) << f.name;
        // The explicit length of 8 keeps the zero byte inside the string. A system call reads only
        // up to that byte, so without a refusal the file would end up under the name "bad".
        EXPECT_FALSE(f.rename(folder / "file", std::string("bad\0name", 8))) << f.name;
        // Neither the missing source nor the empty one may leave anything under the target name.
        EXPECT_FALSE(TestFolder::exists(folder / "target")) << f.name;
        EXPECT_EQ(TestFolder::readBytes(folder / "file"), "x") << f.name;
    }
}

TEST(FileOpsRename, FallbackLeavesFoldersAlone)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.makeFolders("dir.cdl64"));
    // Linux does not allow hard links to folders, so the fallback has to fail here and leave the
    // folder under its old name.
    EXPECT_FALSE(r13::linkThenUnlink(folder / "dir.cdl64", folder / "dir.cdl64_DEACT"));
    EXPECT_TRUE(TestFolder::exists(folder / "dir.cdl64"));
    // The real rename moves folders like files.
    EXPECT_TRUE(r13::renameNoReplace(folder / "dir.cdl64", folder / "dir.cdl64_DEACT"));
}

TEST(FileOpsRename, NameThatIsNotUtf8SurvivesARoundTrip)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    // The bytes FF and FE never occur in UTF-8. If the name passed through a QString on its way,
    // they would become replacement characters and the rename would look for a file that does not
    // exist.
    const NativePath original = folder / "\xff\xfe tool.cdl64";
    ASSERT_TRUE(TestFolder::writeBytes(original, "module"));

    const NativePath deactivated =
        r13::setSuffix(r13::clearSuffix(original), QStringLiteral("cdl64_DEACT"));
    EXPECT_EQ(deactivated, folder / "\xff\xfe tool.cdl64_DEACT");
    ASSERT_TRUE(r13::renameNoReplace(original, deactivated));
    EXPECT_EQ(TestFolder::readBytes(deactivated), "module");

    const NativePath reactivated =
        r13::setSuffix(r13::clearSuffix(deactivated), QStringLiteral("cdl64"));
    EXPECT_EQ(reactivated, original);
    ASSERT_TRUE(r13::renameNoReplace(deactivated, reactivated));
    EXPECT_EQ(TestFolder::readBytes(original), "module");
    EXPECT_FALSE(TestFolder::exists(deactivated));
}

// One row checks three functions on the same path. The suffix is used for checking and setting,
// while clearing depends on the path alone.
struct SuffixCase {
    const char* path;
    QString suffix;
    bool matches;         // checkSuffix(path, suffix)
    const char* cleared;  // clearSuffix(path)
    const char* replaced; // setSuffix(path, suffix)
};

TEST(FileOpsSuffix, Rules)
{
    // The suffix is what follows the last dot of the last path element, and it is compared whole
    // and without regard to case, also beyond ASCII. "x.cdl64.bak" therefore does not match
    // "cdl64", clears to "x.cdl64" and becomes "x.cdl64.cdl64" when set. A trailing dot is an
    // empty suffix, which differs from having none. In the last row the byte FF does not match the
    // replacement character, although it is shown as one. Some literals are split because a hex
    // escape would otherwise swallow the "B" or "b" after it.
    const SuffixCase cases[] = {
        {"x.cdl64", QStringLiteral("cdl64"), true, "x", "x.cdl64"},
        {"X.CDL64", QStringLiteral("cdl64"), true, "X", "X.cdl64"},
        {"x.cdl64", QStringLiteral("CDL64"), true, "x", "x.CDL64"},
        {"x.cdl64", QStringLiteral("cdl"), false, "x", "x.cdl"},
        {"x.pype", QStringLiteral("pyp"), false, "x", "x.pyp"},
        {"x.cdl64_DEACT", QStringLiteral("cdl64"), false, "x", "x.cdl64"},
        {"x.cdl64_DEACT", QStringLiteral("cdl64_deact"), true, "x", "x.cdl64_deact"},
        {"x.cdl64.bak", QStringLiteral("cdl64"), false, "x.cdl64", "x.cdl64.cdl64"},
        {"a.b.pyp", QStringLiteral("pyp_DEACT"), false, "a.b", "a.b.pyp_DEACT"},
        {"a.b.pyp_DEACT", QStringLiteral("pyp"), false, "a.b", "a.b.pyp"},
        {"cof", QStringLiteral("cof"), false, "cof", "cof.cof"},
        {"dir.cdl64/cof", QStringLiteral("cdl64"), false, "dir.cdl64/cof", "dir.cdl64/cof.cdl64"},
        {"/p.x/q.y/tool.dylib", QStringLiteral("DyLib"), true, "/p.x/q.y/tool",
         "/p.x/q.y/tool.DyLib"},
        {"x.", QString(), true, "x", "x."},
        {"x", QString(), false, "x", "x."},
        {"x.\xc3\x84"
         "B",
         QString::fromUtf8("\xc3\xa4"
                           "b"),
         true, "x",
         "x.\xc3\xa4"
         "b"},
        {"\xff.cdl64", QStringLiteral("cdl64"), true, "\xff", "\xff.cdl64"},
        {"x.\xff", QString(QChar(0xFFFD)), false, "x", "x.\xef\xbf\xbd"},
    };
    for (const SuffixCase& c : cases) {
        // PrintToString escapes bytes that cannot be printed, which keeps the trace readable for
        // paths that are not UTF-8.
        SCOPED_TRACE(testing::PrintToString(std::string(c.path)) + " with " +
                     c.suffix.toStdString());
        EXPECT_EQ(r13::checkSuffix(c.path, c.suffix), c.matches);
        EXPECT_EQ(r13::clearSuffix(c.path), c.cleared);
        EXPECT_EQ(r13::setSuffix(c.path, c.suffix), c.replaced);
    }
}

TEST(FileOpsSuffix, DeactivationAndReactivationGiveTheNameBack)
{
    // The commit's way: clear, then set. A name with one '.' keeps the text before it.
    for (const char* name : {"tool.cdl64", "Tool.PYP", "dir.d/x.cof", "\xff.dylib"}) {
        const NativePath path = name;
        // Section -1 is the text after the last dot, so "dir.d/x.cof" gives "cof". For the name
        // with the byte FF only the suffix goes through text; the rest of the path stays in native
        // bytes.
        const QString suffix = r13::pathToText(path).section(QLatin1Char('.'), -1);
        const NativePath deactivated =
            r13::setSuffix(r13::clearSuffix(path), suffix + QStringLiteral("_DEACT"));
        EXPECT_EQ(deactivated, path + "_DEACT");
        EXPECT_TRUE(r13::checkSuffix(deactivated, suffix + QStringLiteral("_DEACT"))) << name;
        const NativePath reactivated = r13::setSuffix(r13::clearSuffix(deactivated), suffix);
        EXPECT_EQ(reactivated, path) << name;
    }
    // Setting in place of the last suffix keeps every inner part of the name.
    EXPECT_EQ(r13::setSuffix("a.b.pyp", QStringLiteral("pyp_DEACT")), "a.b.pyp_DEACT");
    EXPECT_EQ(r13::setSuffix("a.b.pyp_DEACT", QStringLiteral("pyp")), "a.b.pyp");
}

TEST(FileOpsPathText, ValidNamesConvertBothWays)
{
    // The second path has a two-byte and a four-byte character; the latter takes two UTF-16 units
    // in a QString, so byte and text lengths differ.
    for (const char* path : {"/plain/path", "/\xc3\xa4/\xf0\x9f\x98\x80.tif", ""}) {
        const QString text = r13::pathToText(path);
        EXPECT_EQ(text, QString::fromUtf8(path));
        EXPECT_EQ(r13::textToPath(text), path);
    }
    // Bytes that are not UTF-8 still show as something.
    EXPECT_EQ(r13::pathToText("a\xff"), QString(QStringLiteral("a") + QChar(0xFFFD)));
}

// The view decodes in its own storage up to its size and through pathToText beyond it; on
// either side, and at the edge, it shows what pathToText shows.
TEST(FileOpsPathText, AViewShowsWhatPathToTextShows)
{
    const std::string umlaut = "\xc3\xa4";
    // The long cases gather around 512 bytes. With 510 letters the two-byte umlaut ends exactly at
    // byte 512, and with 511 it straddles that point, where a decoder that cuts by bytes would
    // split the character.
    const std::string cases[] = {
        "",
        "Tool.cdl64",
        "/\xc3\xa4/\xf0\x9f\x98\x80.tif",
        "ascii first, then " + umlaut,
        "a\xff",
        std::string(512, 'a'),
        std::string(510, 'a') + umlaut,
        std::string(511, 'a') + umlaut,
        std::string(600, 'a'),
        std::string(600, 'a') + umlaut,
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(testing::PrintToString(path.substr(0, 40)) + ", " +
                     std::to_string(path.size()) + " bytes");
        const r13::PathTextView view(path);
        EXPECT_EQ(view.text().toString(), r13::pathToText(path));
    }
}

} // namespace
} // namespace r13::test
