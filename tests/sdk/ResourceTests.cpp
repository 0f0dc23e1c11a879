// GeResource, GeLoadString, BaseBitmap and AutoBitmap on resource files written into the
// plug-in folder's res/ in the formats the host reads.

#include "SdkFixture.h"

namespace r13::test {
namespace {

// IDS_UNUSED has no value of its own and so counts on from IDS_DIALOG_TITLE to 20051; kStrings
// gives it no text, which makes it the case of a known symbol with an empty answer.
const char* const kSymbols = "#ifndef SYMBOLS_H\n"
                             "#define SYMBOLS_H\n"
                             "enum {\n"
                             "    IDS_VRN_HELP = 20030, // help text\n"
                             "    IDS_VRN_NAME = 20040,\n"
                             "    IDS_DIALOG_TITLE = 20050,\n"
                             "    IDS_UNUSED\n"
                             "};\n"
                             "#endif\n";

// The doubled backslashes leave the escapes for a quote and a line break in the file itself, for
// the loader to resolve. The names come in another order than in kSymbols, so a text has to be
// matched by symbol and not by position. The literal is split before the e because the hex escape
// would otherwise take it in as one more digit.
const char* const kStrings = "// English\n"
                             "IDS_VRN_NAME \"Varnel\"\n"
                             "IDS_VRN_HELP \"Manages plug-ins \\\"on disk\\\"\\nat start-up\"\n"
                             "IDS_DIALOG_TITLE \"Gr\xC3\xBC\xC3\x9F"
                             "e \xF0\x9F\x94\x8C\"\n";

class SdkResources : public SdkFixture {
protected:
    // Works only once the SDK is started, because the folder comes from the module path handed
    // over at R13_REQUEST_INIT.
    Filename ResFile(const char* name)
    {
        return GeGetPluginPath() + Filename("res") + Filename(name);
    }
};

TEST_F(SdkResources, AGoodResourceSetGivesItsTextsAndEmptyForAMissingId)
{
    WriteResources(kSymbols, kStrings);
    GeResource local;
    ASSERT_TRUE(local.Init(GeGetPluginPath()));
    EXPECT_EQ(local.LoadString(20040), String("Varnel"));
    EXPECT_EQ(local.LoadString(20030), String("Manages plug-ins \"on disk\"\nat start-up"));
    EXPECT_EQ(local.LoadString(20050), String("Gr\xC3\xBC\xC3\x9F"
                                              "e \xF0\x9F\x94\x8C"));
    EXPECT_EQ(local.LoadString(20051), String()) << "a symbol without a text";
    EXPECT_EQ(local.LoadString(4711), String()) << "no such number";

    // The module-wide set, as PLUGINMESSAGE_LOAD_RESOURCES loads it, feeds GeLoadString.
    EXPECT_EQ(GeLoadString(20040), String()) << "nothing loaded yet";
    // Loading the local set did not feed GeLoadString; the same id 20040 goes from empty to its
    // text only through the module-wide object.
    ASSERT_TRUE(resource.Init());
    EXPECT_EQ(GeLoadString(20040), String("Varnel"));
    EXPECT_EQ(GeLoadString(1), String());
}

TEST_F(SdkResources, AFaultyResourceSetFailsWithOneConsoleLineNamingFileAndLine)
{
    struct Case {
        const char* name;
        const char* symbols; // null: no res folder at all
        const char* strings;
        const char* where; // what the console line must hold
    } cases[] = {
        {"bad symbols line", "enum {\n    IDS_A = 1,\n    IDS_B = = 2\n};\n", "IDS_A \"a\"\n",
         "c4d_symbols.h:3:"},
        {"unknown symbol", "enum { IDS_A = 1 };\n", "IDS_A \"a\"\nIDS_NOWHERE \"b\"\n",
         "strings.txt:2:"},
        {"missing res folder", nullptr, nullptr, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree per case keeps files of an earlier case out, which matters most for the last
        // one, where the res folder must not exist.
        TestTree fresh;
        const NativePath folder = joinPath(fresh.startupPlugins(), "Broken");
        TestTree::makeFolder(folder);
        if (c.symbols) {
            TestTree::write(joinPath(folder, "res/c4d_symbols.h"), c.symbols);
            TestTree::write(joinPath(folder, "res/strings_en/strings.txt"), c.strings);
        }
        const int before = harness.lines().size();
        GeResource set;
        EXPECT_FALSE(set.Init(Native(folder)));
        // In the unknown symbol case IDS_A is 1 and has a valid text on the line before the fault,
        // so an empty answer here shows that a failed Init keeps nothing it had already read.
        EXPECT_EQ(set.LoadString(1), String());
        const QStringList printed = harness.linesFrom(before);
        ASSERT_EQ(printed.size(), 1) << printed.join('\n').toStdString();
        EXPECT_TRUE(printed[0].contains(QString::fromStdString(joinPath(folder, "res"))))
            << printed[0].toStdString();
        EXPECT_TRUE(printed[0].contains(QString::fromUtf8(c.where))) << printed[0].toStdString();
    }
}

// The answer a plug-in's PluginMessage hands on: the module-wide set loaded at
// PLUGINMESSAGE_LOAD_RESOURCES, or, when there is none to load, the plug-in's own console
// line after the host's and FALSE; no message else loads anything or prints.
TEST_F(SdkResources, TheResourceMessageLoadsTheSetOrSaysWhyNot)
{
    // The rows depend on their order: files once written stay, and the loaded set outlives the
    // message that loaded it, so the last two rows expect Varnel although their messages load
    // nothing.
    struct Case {
        const char* name;
        bool written; // the plug-in folder holds its res/ (written once, before the first)
        LONG id;
        Bool expected;
        const char* lastLine; // null: the message prints nothing
        const char* loaded;   // GeLoadString(20040) after the message
    } cases[] = {
        {"no message, no set", false, PLUGINMESSAGE_NONE, TRUE, nullptr, ""},
        {"load, no set", false, PLUGINMESSAGE_LOAD_RESOURCES, FALSE,
         "Probe: failed to load resource file.", ""},
        {"another message, no set", false, 4711, FALSE, nullptr, ""},
        {"load", true, PLUGINMESSAGE_LOAD_RESOURCES, TRUE, nullptr, "Varnel"},
        {"no message after the load", true, PLUGINMESSAGE_NONE, TRUE, nullptr, "Varnel"},
        {"another message after the load", true, 4711, FALSE, nullptr, "Varnel"},
    };
    bool written = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.written && !written) {
            WriteResources(kSymbols, kStrings);
            written = true;
        }
        const int before = harness.lines().size();
        EXPECT_EQ(HandleResourceMessage(c.id, "Probe"), c.expected);
        const QStringList printed = harness.linesFrom(before);
        if (c.lastLine) {
            // The host's line, then the plug-in's.
            ASSERT_EQ(printed.size(), 2) << printed.join('\n').toStdString();
            EXPECT_EQ(printed[1], QString::fromUtf8(c.lastLine));
        } else {
            EXPECT_TRUE(printed.isEmpty()) << printed.join('\n').toStdString();
        }
        EXPECT_EQ(GeLoadString(20040), String(c.loaded));
    }
}

TEST_F(SdkResources, BitmapsLoadARealTiffAndAnswerDocumentedErrorsOtherwise)
{
    WriteTiff("banner.tif", 37, 23);
    WritePluginFile("res/notes.tif", "this is text, not a picture\n");
    TestTree::makeFolder(joinPath(pluginFolder, "res/folder.tif"));

    // banner.tif has to come first, since every later row expects its 37 x 23 to survive the
    // failed load.
    struct Case {
        const char* file;
        LONG expected;
    } cases[] = {
        {"banner.tif", R13_IMAGE_OK},
        {"missing.tif", R13_IMAGE_NOT_EXISTING},
        {"notes.tif", R13_IMAGE_WRONG_TYPE},
        {"folder.tif", R13_IMAGE_FILE_ERROR},
    };
    BaseBitmap* bitmap = BaseBitmap::Alloc();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetBw(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Preset to TRUE so that the check below proves Init writes the flag, on a failed load
        // too.
        Bool isMovie = TRUE;
        EXPECT_EQ(bitmap->Init(ResFile(c.file), BITMAPFRAME_FIRST, &isMovie), c.expected);
        EXPECT_FALSE(isMovie);
        // A failed load leaves the picture loaded before it.
        EXPECT_EQ(bitmap->GetBw(), 37);
        EXPECT_EQ(bitmap->GetBh(), 23);
    }
    BaseBitmap::Free(bitmap);
    EXPECT_EQ(bitmap, nullptr);
    BaseBitmap::Free(bitmap); // null is allowed

    {
        // The inner scope ends the AutoBitmap before the block count at the end; it takes a bare
        // file name and looks in res/ itself.
        AutoBitmap icon("banner.tif");
        ASSERT_NE(icon.Get(), nullptr);
        EXPECT_EQ(icon.Get()->GetBw(), 37);
        EXPECT_EQ(icon.Get()->GetBh(), 23);
    }
    for (const char* file : {"missing.tif", "notes.tif"}) {
        AutoBitmap icon(file);
        EXPECT_EQ(icon.Get(), nullptr) << file;
    }
    EXPECT_EQ(harness.host().allocator().liveBlocks(), 0);
}

TEST_F(SdkResources, NoBitmapWhenTheHostOrTheMemoryRefuses)
{
    // A picture that would load, so that a null bitmap can only come from the refusal being
    // tested.
    WriteTiff("banner.tif", 8, 8);
    harness.host().allocator().failFrom(1);
    EXPECT_EQ(BaseBitmap::Alloc(), nullptr);
    {
        AutoBitmap icon("banner.tif");
        EXPECT_EQ(icon.Get(), nullptr);
    }
    harness.host().allocator().failFrom(0);
    // The return type is spelled out because a bare nullptr would make the lambda return
    // std::nullptr_t, which does not convert to the table's function pointer.
    harness.table().bitmap_new = []() -> R13Bitmap* { return nullptr; };
    EXPECT_EQ(BaseBitmap::Alloc(), nullptr);
    {
        AutoBitmap icon("banner.tif");
        EXPECT_EQ(icon.Get(), nullptr);
    }
    EXPECT_EQ(harness.host().allocator().liveBlocks(), 0);
    EXPECT_EQ(harness.host().allocator().strayReleases(), 0);
}

} // namespace
} // namespace r13::test
