/*
 * Builds small plug-in folders on disk, loads them as resource sets and checks the texts, dialogs
 * and error messages that come back. Loading reads the symbol header and the string tables;
 * afterwards texts and dialogs are asked for by the numbers the header gives their names.
 * Languages fall back to English text by text, both for strings and for dialog texts. The last
 * test needs no folder: it changes the process's locale variables and restores them after each
 * case.
 */
#include "core/resources/ResourceSet.h"

#include "core/files/FileOps.h"

#include "support/TestFolder.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace r13::test {
namespace {

using r13::NativePath;
using r13::ResourceSet;

// The numbers count on from each explicit value: DLG_MAIN is 10001, IDC_OK 10002, DLG_BROKEN 10003
// and DLG_ABSENT 10004, then IDS_NAME 20000, IDS_HELP 20001 and IDS_ONLY_EN 20002. The tests below
// use these numbers directly, so inserting a name in the middle would shift them.
const char kSymbols[] = "enum { DLG_MAIN = 10001, IDC_OK, DLG_BROKEN, DLG_ABSENT, IDS_NAME = "
                        "20000, IDS_HELP, IDS_ONLY_EN };\n";
// The widget names are symbols from the header, which is how the button gets the number 10002. The
// dialog carries no texts of its own, so a caption seen later must come from a texts file.
const char kDialog[] = "<ui version=\"4.0\"><widget class=\"QDialog\" name=\"DLG_MAIN\">"
                       "<widget class=\"QPushButton\" name=\"IDC_OK\"/></widget></ui>";

// A plug-in folder with the given files below it.
void writePlugin(const TestFolder& folder, const std::map<std::string, std::string>& files)
{
    // An ASSERT leaves only this helper, not the test that called it. The test would go on with an
    // incomplete folder after the failure has been reported.
    for (const auto& file : files)
        ASSERT_TRUE(folder.writeFile("plugin/" + file.first, file.second)) << file.first;
}

// Makes a missing text distinguishable from an empty one, which would print as nothing.
std::string text(const std::optional<QString>& value)
{
    return value ? value->toStdString() : "<none>";
}

// The file names are relative to the res folder. The language asked for and the one expected in
// use are kept apart, since a fallback makes them differ.
struct LanguageCase {
    const char* what;
    std::map<std::string, std::string> files;
    const char* language;
    const char* languageUsed;
    const char* name;   // IDS_NAME
    const char* onlyEn; // IDS_ONLY_EN
};

TEST(ResourceSet, PicksTheLanguageAndFallsBackToEnglish)
{
    const std::string en =
        "IDS_NAME \"Manager\"\nIDS_HELP \"Help\"\nIDS_ONLY_EN \"English only\"\n";
    const std::string de = "IDS_NAME \"Verwalter\"\nIDS_HELP \"Hilfe\"\n";
    // A language counts as present only if its folder holds a strings.txt, so the French folder
    // with just a readme ends in English. The request is lowered before use, and "../de" is not
    // followed as a path although a German table exists. With German alone there is nothing to
    // fall back on, and IDS_ONLY_EN has no text.
    const LanguageCase cases[] = {
        {"English asked",
         {{"strings_en/strings.txt", en}, {"strings_de/strings.txt", de}},
         "en",
         "en",
         "Manager",
         "English only"},
        {"German, a text missing",
         {{"strings_en/strings.txt", en}, {"strings_de/strings.txt", de}},
         "de",
         "de",
         "Verwalter",
         "English only"},
        {"German in capitals",
         {{"strings_en/strings.txt", en}, {"strings_de/strings.txt", de}},
         "DE",
         "de",
         "Verwalter",
         "English only"},
        {"no French folder",
         {{"strings_en/strings.txt", en}, {"strings_de/strings.txt", de}},
         "fr",
         "en",
         "Manager",
         "English only"},
        {"French folder without table",
         {{"strings_en/strings.txt", en}, {"strings_fr/readme", ""}},
         "fr",
         "en",
         "Manager",
         "English only"},
        {"German only", {{"strings_de/strings.txt", de}}, "de", "de", "Verwalter", "<none>"},
        {"a language that is a path",
         {{"strings_en/strings.txt", en}, {"strings_de/strings.txt", de}},
         "../de",
         "en",
         "Manager",
         "English only"},
        {"no language", {{"strings_en/strings.txt", en}}, "", "en", "Manager", "English only"},
    };
    for (const LanguageCase& c : cases) {
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(folder.writeFile("plugin/res/c4d_symbols.h", kSymbols));
        std::map<std::string, std::string> files;
        for (const auto& file : c.files)
            files["res/" + file.first] = file.second;
        writePlugin(folder, files);

        QString error;
        const std::unique_ptr<ResourceSet> set =
            ResourceSet::load(folder / "plugin", QString::fromUtf8(c.language), &error);
        ASSERT_TRUE(set) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.isEmpty()) << c.what;
        EXPECT_EQ(set->language().toStdString(), c.languageUsed) << c.what;
        EXPECT_EQ(text(set->string(20000)), c.name) << c.what;
        EXPECT_EQ(text(set->string(20002)), c.onlyEn) << c.what;
        // A number that no symbol has gives no text; it is not an error.
        EXPECT_EQ(text(set->string(4711)), "<none>") << c.what;
        EXPECT_EQ(set->symbols().value(QStringLiteral("IDC_OK")), 10002) << c.what;
    }
}

// Unlike in the language cases, the file names here start at the plug-in folder, so that one case
// can leave out the res folder altogether.
struct FailureCase {
    const char* what;
    std::map<std::string, std::string> files;
    const char* language;
    const char* error; // with "@" for the plug-in folder
};

TEST(ResourceSet, FailuresNameTheFile)
{
    const std::string en = "IDS_NAME \"Manager\"\n";
    const FailureCase cases[] = {
        {"no res folder", {{"main.cdl64", ""}}, "en", "@/res: no such file"},
        {"no symbols",
         {{"res/strings_en/strings.txt", en}},
         "en",
         "@/res/c4d_symbols.h: no such file"},
        {"no string table",
         {{"res/c4d_symbols.h", kSymbols}},
         "en",
         "@/res/strings_en/strings.txt: no such file"},
        {"no string table in either language",
         {{"res/c4d_symbols.h", kSymbols}},
         "de",
         "@/res/strings_de/strings.txt: no such file (nor @/res/strings_en/strings.txt)"},
        {"malformed symbols",
         {{"res/c4d_symbols.h", "enum {\n A = ;\n};"}, {"res/strings_en/strings.txt", en}},
         "en",
         "@/res/c4d_symbols.h:2: expected a number after '='"},
        {"malformed table",
         {{"res/c4d_symbols.h", kSymbols},
          {"res/strings_en/strings.txt", "IDS_NAME \"a\"\nIDS_GONE \"b\"\n"}},
         "en",
         "@/res/strings_en/strings.txt:2: unknown symbol IDS_GONE"},
        {"malformed English fallback",
         {{"res/c4d_symbols.h", kSymbols},
          {"res/strings_de/strings.txt", "IDS_NAME \"a\"\n"},
          {"res/strings_en/strings.txt", "IDS_NAME \"a\n"}},
         "de",
         "@/res/strings_en/strings.txt:1: unterminated string"},
    };
    for (const FailureCase& c : cases) {
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        writePlugin(folder, c.files);
        QString error;
        EXPECT_FALSE(ResourceSet::load(folder / "plugin", QString::fromUtf8(c.language), &error))
            << c.what;
        // The test folder's path is known only at run time, so it is filled in here. The
        // replacement covers every "@", which the message with two paths relies on.
        const QString expected = QString::fromUtf8(c.error).replace(
            QLatin1Char('@'), r13::pathToText(folder / "plugin"));
        EXPECT_EQ(error, expected) << c.what;
    }
}

TEST(ResourceSet, PluginFolderNotUtf8)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    // The byte FF is not valid UTF-8. The folder's path has to reach the file system as bytes, for
    // symbols, strings and dialogs alike; built from its displayed text it would name another
    // folder.
    ASSERT_TRUE(folder.writeFile("pl\xff/res/c4d_symbols.h", kSymbols));
    ASSERT_TRUE(folder.writeFile("pl\xff/res/strings_en/strings.txt", "IDS_NAME \"Manager\"\n"));
    ASSERT_TRUE(folder.writeFile("pl\xff/res/dialogs/DLG_MAIN.ui", kDialog));
    QString error;
    const std::unique_ptr<ResourceSet> set =
        ResourceSet::load(folder / "pl\xff", QStringLiteral("en"), &error);
    ASSERT_TRUE(set) << error.toStdString();
    EXPECT_EQ(set->string(20000), QStringLiteral("Manager"));
    EXPECT_TRUE(set->dialog(10001, &error)) << error.toStdString();
}

TEST(ResourceSet, DialogsAreReadOnceAndKept)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    writePlugin(folder, {{"res/c4d_symbols.h", kSymbols},
                         {"res/strings_en/strings.txt", "IDS_NAME \"Manager\"\n"},
                         {"res/dialogs/DLG_MAIN.ui", kDialog},
                         {"res/dialogs/DLG_BROKEN.ui", "<ui>\n<widget>\n</ui>"}});
    QString error;
    const std::unique_ptr<ResourceSet> set =
        ResourceSet::load(folder / "plugin", QStringLiteral("en"), &error);
    ASSERT_TRUE(set) << error.toStdString();

    const auto first = set->dialog(10001, &error);
    ASSERT_TRUE(first) << error.toStdString();
    // Only the button counts as a gadget; the dialog's own top widget is not in the list.
    ASSERT_EQ(first->gadgets().size(), 1u);
    EXPECT_EQ(first->gadgets()[0].id, 10002);
    // Gone from disk, still known: the description was kept.
    ASSERT_EQ(::unlink((folder / "plugin/res/dialogs/DLG_MAIN.ui").c_str()), 0);
    EXPECT_EQ(set->dialog(10001, &error), first);

    const QString res = r13::pathToText(folder / "plugin/res");
    EXPECT_FALSE(set->dialog(10003, &error));
    EXPECT_TRUE(error.startsWith(res + QStringLiteral("/dialogs/DLG_BROKEN.ui:3: malformed XML: ")))
        << error.toStdString();
    EXPECT_FALSE(set->dialog(10004, &error));
    EXPECT_EQ(error, res + QStringLiteral("/dialogs/DLG_ABSENT.ui: no such file"));
    // DLG_ABSENT has a number but no file, so the message above names the .ui file. For 4711 there
    // is no symbol and hence no file name to build, and the message points to the header instead.
    EXPECT_FALSE(set->dialog(4711, &error));
    EXPECT_EQ(error, res + QStringLiteral("/c4d_symbols.h: no symbol has the number 4711"));

    // A failure is not kept: once the file is there, it is read.
    ASSERT_TRUE(folder.writeFile("plugin/res/dialogs/DLG_ABSENT.ui", kDialog));
    // The file is found by the symbol of the number asked for. Its top widget is still named
    // DLG_MAIN, and that does not stop it from loading as DLG_ABSENT.
    EXPECT_TRUE(set->dialog(10004, &error)) << error.toStdString();
}

// A dialog's texts come from the language folders, English first and the language's over
// it, text by text; a texts file that is there but wrong refuses the dialog, by its name.
TEST(ResourceSet, DialogTextsFallBackToEnglishTextByText)
{
    // Each line names a widget and one of its properties. The German file sets only the button's
    // caption, which leaves the tooltip and the title to come from English.
    const std::string en =
        "IDC_OK.text \"&OK\"\nIDC_OK.toolTip \"Takes it\"\nDLG_MAIN.windowTitle \"Main\"\n";
    const std::string de = "IDC_OK.text \"&Gut\"\n";
    // A case either expects three texts or an error. With an error set, the three texts are null
    // and must not be compared.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files; // below res/
        const char* language;
        const char* caption;
        const char* toolTip;
        const char* title;
        const char* error; // after the res folder's path, or null
    };
    const Case cases[] = {
        {"English",
         {{"strings_en/dialogs/DLG_MAIN.txt", en}, {"strings_de/dialogs/DLG_MAIN.txt", de}},
         "en",
         "&OK",
         "Takes it",
         "Main",
         nullptr},
        {"German, the tooltip missing",
         {{"strings_en/dialogs/DLG_MAIN.txt", en}, {"strings_de/dialogs/DLG_MAIN.txt", de}},
         "de",
         "&Gut",
         "Takes it",
         "Main",
         nullptr},
        {"German without a texts file",
         {{"strings_en/dialogs/DLG_MAIN.txt", en}},
         "de",
         "&OK",
         "Takes it",
         "Main",
         nullptr},
        {"German only", {{"strings_de/dialogs/DLG_MAIN.txt", de}}, "de", "&Gut", "", "", nullptr},
        {"no texts at all", {}, "de", "", "", "", nullptr},
        {"a malformed German file",
         {{"strings_en/dialogs/DLG_MAIN.txt", en},
          {"strings_de/dialogs/DLG_MAIN.txt", "IDC_OK.text \"&Gut\"\nIDC_OK \"x\"\n"}},
         "de",
         nullptr,
         nullptr,
         nullptr,
         "/strings_de/dialogs/DLG_MAIN.txt:2: expected NAME.property"},
        {"a malformed English file, asked in German",
         {{"strings_en/dialogs/DLG_MAIN.txt", "IDC_OK.text \"open\n"},
          {"strings_de/dialogs/DLG_MAIN.txt", de}},
         "de",
         nullptr,
         nullptr,
         nullptr,
         "/strings_en/dialogs/DLG_MAIN.txt:1: unterminated string"},
        {"a widget the dialog lacks",
         {{"strings_en/dialogs/DLG_MAIN.txt", en + "IDC_GONE.text \"x\"\n"}},
         "en",
         nullptr,
         nullptr,
         nullptr,
         "/strings_en/dialogs/DLG_MAIN.txt:4: no widget of the dialog DLG_MAIN is named IDC_GONE"},
        {"a folder in the file's place",
         {{"strings_de/dialogs/DLG_MAIN.txt/x", ""}},
         "de",
         nullptr,
         nullptr,
         nullptr,
         "/strings_de/dialogs/DLG_MAIN.txt: not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        // Both string tables are needed. Without the German one the whole set would fall back to
        // English, as the first test shows, and the German dialog texts would not be tried.
        std::map<std::string, std::string> files{
            {"res/c4d_symbols.h", kSymbols},
            {"res/strings_en/strings.txt", "IDS_NAME \"Manager\"\n"},
            {"res/strings_de/strings.txt", "IDS_NAME \"Verwalter\"\n"},
            {"res/dialogs/DLG_MAIN.ui", kDialog}};
        for (const auto& file : c.files)
            files["res/" + file.first] = file.second;
        writePlugin(folder, files);
        QString error;
        const std::unique_ptr<ResourceSet> set =
            ResourceSet::load(folder / "plugin", QString::fromUtf8(c.language), &error);
        // Loading succeeds even in the cases with malformed dialog texts, since these files are
        // read only when the dialog is asked for.
        ASSERT_TRUE(set) << error.toStdString();
        const auto dialog = set->dialog(10001, &error);
        if (c.error) {
            EXPECT_FALSE(dialog);
            EXPECT_TRUE(error.startsWith(r13::pathToText(folder / "plugin/res") +
                                         QString::fromUtf8(c.error)))
                << error.toStdString();
            // The expected texts are null here and there is no dialog to look into, so the checks
            // below must be skipped.
            continue;
        }
        ASSERT_TRUE(dialog) << error.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(dialog->gadget(10002)->caption.toStdString(), c.caption);
        EXPECT_EQ(dialog->gadget(10002)->toolTip.toStdString(), c.toolTip);
        EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
    }
}

// Sets the locale variables for one case and puts the old values back.
class Environment {
public:
    // The old value is copied into a string before the variable is changed, because the pointer
    // from getenv may no longer be valid after setenv. A variable that was not set is remembered
    // as nullopt, so that it can be removed again rather than left empty.
    explicit Environment(const std::map<std::string, std::optional<std::string>>& values)
    {
        for (const auto& value : values) {
            const char* old = std::getenv(value.first.c_str());
            saved_[value.first] = old ? std::optional<std::string>(old) : std::nullopt;
            set(value.first, value.second);
        }
    }
    // Restoring in the destructor covers every way out of the scope, so later tests see the locale
    // they started with.
    ~Environment()
    {
        for (const auto& value : saved_)
            set(value.first, value.second);
    }

private:
    static void set(const std::string& name, const std::optional<std::string>& value)
    {
        // An empty string sets the variable to nothing, while nullopt removes it; the cases below
        // need both. The final 1 makes setenv overwrite a value that is already there.
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

// For the three variables nullopt means not set and "" means set but empty.
struct EnvironmentCase {
    std::optional<std::string> lcAll, lcMessages, lang;
    const char* language;
};

TEST(ResourceSet, LanguageFromEnvironment)
{
    const std::nullopt_t unset = std::nullopt;
    // LC_ALL comes before LC_MESSAGES, and that before LANG; an empty value is passed over like an
    // unset one. The first variable with a value decides alone, so LC_ALL "C" gives English even
    // with LANG "de_DE". Of "de_DE.UTF-8" only "de" is used, and "IT" is lowered to "it". Values
    // that do not start with a language code, such as "x" or "1234", mean English.
    const EnvironmentCase cases[] = {
        {unset, unset, unset, "en"},
        {unset, unset, std::string("de_DE.UTF-8"), "de"},
        {unset, std::string("fr_FR"), std::string("de_DE.UTF-8"), "fr"},
        {std::string("IT"), std::string("fr_FR"), std::string("de_DE"), "it"},
        {std::string(""), unset, std::string("de_DE"), "de"},
        {unset, unset, std::string("C"), "en"},
        {unset, unset, std::string("C.UTF-8"), "en"},
        {unset, unset, std::string("POSIX"), "en"},
        {std::string("C"), unset, std::string("de_DE"), "en"},
        {unset, unset, std::string("x"), "en"},
        {unset, unset, std::string("1234"), "en"},
    };
    for (const EnvironmentCase& c : cases) {
        // All three variables are passed in each case, also the unset ones, so that nothing from
        // the machine running the test leaks in. The object lives for one round of the loop and
        // must exist before the language is read.
        Environment environment(
            {{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}});
        EXPECT_EQ(ResourceSet::languageFromEnvironment().toStdString(), c.language)
            << c.lcAll.value_or("-") << " " << c.lcMessages.value_or("-") << " "
            << c.lang.value_or("-");
    }
}

} // namespace
} // namespace r13::test
