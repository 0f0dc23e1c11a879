// The grammar of script actions against what documents it, the checks its rows make of a
// script's words when it is read, and how select names a row by its text.

#include "core/script/MenuNotation.h"
#include "core/script/Script.h"
#include "core/script/ScriptGrammar.h"
#include "core/script/ScriptRunner.h"
#include "support/HostHarness.h"
#include "support/ProjectDocs.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace r13::test {
namespace {

// The first column of the section's first table: each row's one code, with Markdown's "\|"
// read as "|".
QStringList firstColumn(const QStringList& part)
{
    QStringList codes;
    for (const QString& cell : firstTableColumn(part)) {
        if (cell.size() < 2 || !cell.startsWith(u'`') || !cell.endsWith(u'`')) {
            ADD_FAILURE() << "a row whose first cell is not one code: " << cell.toStdString();
            continue;
        }
        codes << cell.mid(1, cell.size() - 2).replace(QLatin1String("\\|"), QLatin1String("|"));
    }
    return codes;
}

TEST(ScriptActions, TheHostDocumentListsEveryActionInTheTablesOrder)
{
    QStringList usages;
    for (const ScriptGrammarRow& row : scriptGrammar()) {
        const QString usage = QString::fromLatin1(row.usage);
        const QString name = QString::fromLatin1(row.name);
        EXPECT_TRUE(usage == name || usage.startsWith(name + u' ')) << row.usage;
        usages << usage;
    }
    const QStringList documented = firstColumn(markdownSection(
        projectFileLines(QStringLiteral("docs/host.md")), QStringLiteral("## Scripts")));
    EXPECT_FALSE(documented.isEmpty()) << "docs/host.md has no table of actions under Scripts";
    EXPECT_EQ(documented.join(u'\n').toStdString(), usages.join(u'\n').toStdString());
}

// The README shows a script rather than repeating the list: every line of it is one the
// table accepts.
TEST(ScriptActions, TheReadmesExampleScriptIsOneTheHostReads)
{
    const QStringList part = markdownSection(projectFileLines(QStringLiteral("README.md")),
                                             QStringLiteral("## Scripts"));
    const qsizetype start = part.indexOf(QStringLiteral("```text"));
    ASSERT_GE(start, 0) << "the README's Scripts part has no example";
    const qsizetype end = part.indexOf(QStringLiteral("```"), start + 1);
    ASSERT_GT(end, start + 1);
    const QString example = part.mid(start + 1, end - start - 1).join(u'\n');
    QString error;
    const std::optional<Script> script = Script::parse(example, QStringLiteral("README"), &error);
    ASSERT_TRUE(script) << error.toStdString();
    EXPECT_EQ(script->lines.size(), static_cast<size_t>(end - start - 1));
}

// Each row: a line and the error reading it gives, or none when it is read.
struct ParseCase {
    const char* line;
    const char* error; // empty: read
};

TEST(ScriptActions, EachRowChecksTheWordsOfItsLine)
{
    // Quoting changes what a word means. A bare -1 is taken as a row position and refused, while
    // "-1" in quotes is a text to look for. In the same way quoted brackets and dashes are titles
    // in a menu bar, and bare ones are its structure. "expect menubar" with no words is accepted
    // and stands for a bar without menus.
    const ParseCase cases[] = {
        {"command 1027318", ""},
        {"command", "usage: command ID"},
        {"command 1 2", "usage: command ID"},
        {"select IDC_LIST", ""},
        {"select IDC_LIST 0 2", ""},
        {"select IDC_LIST -1", "a row is a position from 0 or a quoted text: -1"},
        {"select IDC_LIST \"-1\" beta 2", ""},
        {"select", "usage: select GADGET ROW|\"TEXT\"..."},
        {"press", "usage: press GADGET"},
        {"menu 1 2", "usage: menu ID"},
        {"answer yes", ""},
        {"answer maybe", "usage: answer yes|no"},
        {"expect rows IDC_LIST", ""},
        {"expect rows IDC_LIST \"a\" \"b\"", ""},
        {"expect rows", "usage: expect rows GADGET \"TEXT\"..."},
        {"expect console \"a\" \"b\"", "usage: expect console \"TEXT\""},
        {"expect title", "usage: expect title \"TEXT\""},
        {"expect", "usage: expect rows|console|message|title|menubar|command ..."},
        {"expect colour red", "usage: expect rows|console|message|title|menubar|command ..."},
        {"expect menubar", ""},
        {"expect menubar \"File\" [ \"Open\" - \"Recent\" [ a b ] ] Help [ ]", ""},
        {"expect menubar \"A\" [ \"[\" \"-\" \"]\" ]", ""},
        {"expect menubar [ \"Open\" ]", "a [ must follow a menu's title"},
        {"expect menubar \"File\" [ - [ \"Open\" ] ]", "a [ must follow a menu's title"},
        {"expect menubar \"File\" [ ] ]", "a ] closes no menu"},
        {"expect menubar \"File\" [ \"Recent\" [ \"a\" ]",
         "the menu \"File\" is not closed with ]"},
        {"expect menubar \"File\" [ ] -", "a separator - stands inside a menu"},
        {"expect menubar \"File\" \"Help\" [ ]", "the menu \"File\" has no [ ] of entries"},
        {"expect menubar \"File\" [ ] \"Help\"", "the menu \"Help\" has no [ ] of entries"},
        {"expect command 1057001 \"Hello\" \"\" icon", ""},
        {"expect command 1057001 \"Hello\" \"\" noicon", ""},
        {"expect command 1057001 \"Hello\" \"\" picture",
         "usage: expect command ID \"NAME\" \"HELP\" icon|noicon"},
        {"expect command 1057001 \"Hello\"",
         "usage: expect command ID \"NAME\" \"HELP\" icon|noicon"},
        {"dump now", "usage: dump"},
        {"close", ""},
        {"resize 640 480", ""},
        {"resize 640", "usage: resize WIDTH HEIGHT"},
        {"resize 0 480", "a size is a number of pixels from 1 to 10000: 0"},
        {"resize 640 10001", "a size is a number of pixels from 1 to 10000: 10001"},
        {"resize wide 480", "a size is a number of pixels from 1 to 10000: wide"},
        {"screenshot", "usage: screenshot FILE"},
        {"restart 1", "usage: restart"},
        {"quit", ""},
        {"jump 3", "unknown action jump"},
        {"\"expect rows\" IDC_LIST", "unknown action \"expect rows\""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        QString error;
        // The name given here comes back in front of the error together with the line number,
        // which is why the rows below state their errors without "t.r13script:1: ".
        const std::optional<Script> script =
            Script::parse(QString::fromUtf8(c.line), QStringLiteral("t.r13script"), &error);
        // An empty error text marks a row whose line must be read; the pointer itself is not null
        // in any row.
        if (*c.error == '\0') {
            EXPECT_TRUE(script) << error.toStdString();
        } else {
            EXPECT_FALSE(script);
            // The whole message is compared, so rewording a usage or an error in the host means
            // changing its row here too.
            EXPECT_EQ(error.toStdString(), std::string("t.r13script:1: ") + c.error);
        }
    }
}

// The words of expect menubar make the bar a plug-in builds, and a failure shows a bar in
// the same words.
TEST(ScriptActions, TheMenuBarsWordsReadAsTheBarAPlugInBuilds)
{
    // Calls nest as the brackets do: each subBegin opens a menu inside the one still open, and its
    // subEnd closes it. An unbalanced pair would move the later entries to another level.
    MenuModel built;
    built.subBegin(QStringLiteral("File"));
    built.addEntry(1, QStringLiteral("Open"));
    built.addSeparator();
    built.subBegin(QStringLiteral("Recent"));
    // An entry whose text is a dash, next to a real separator above. The two stay apart in words
    // only because the entry is quoted.
    built.addEntry(2, QStringLiteral("-"));
    built.subEnd();
    built.addEntry(3, QStringLiteral("Say \"hi\""));
    built.subEnd();
    built.subBegin(QStringLiteral("Help"));
    built.subEnd();

    QString error;
    // File, Recent and Help are written bare here, yet the expected text below has them in quotes:
    // reading accepts both forms and showing settles on one.
    const std::optional<Script> script = Script::parse(
        QStringLiteral(R"(expect menubar File [ "Open" - Recent [ "-" ] "Say \"hi\"" ] Help [ ])"),
        QStringLiteral("t.r13script"), &error);
    ASSERT_TRUE(script) << error.toStdString();
    const ScriptLine& line = script->lines.front();
    // Needs the quoted flags beside the words, since the words alone no longer tell "-" the title
    // from - the separator.
    const std::optional<std::vector<MenuItem>> read = readMenuBar(line.words, line.quoted, &error);
    ASSERT_TRUE(read) << error.toStdString();
    const QString shown =
        QStringLiteral(R"("File" [ "Open" - "Recent" [ "-" ] "Say \"hi\"" ] "Help" [ ])");
    EXPECT_EQ(showMenuBar(*read).toStdString(), shown.toStdString());
    // The ids 1, 2 and 3 given to the built entries do not appear in the shown text, so a bar read
    // from words, which has no ids, can match it.
    EXPECT_EQ(showMenuBar(built.menus()).toStdString(), shown.toStdString());
    EXPECT_EQ(showMenuBar({}).toStdString(), "no menus");
}

// Runs one script on the harness's host; the failure, or empty when it passed.
QString runScript(Host& host, const QString& text)
{
    QString error;
    std::optional<Script> script = Script::parse(text, QStringLiteral("t.r13script"), &error);
    if (!script)
        return error;
    // The script is moved into the runner and must not be used afterwards. The callback drops the
    // text it is handed, as the tests look at the failure alone.
    ScriptRunner runner(host, std::move(*script), [](const QString&) {});
    return runner.runToEnd() == ScriptRunner::Status::Failed ? runner.failure() : QString();
}

TEST(ScriptActions, ATextTwoRowsShowIsLeftToTheirPositions)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.userPlugins(), "Probe"), builtModule("dialogprobe"),
                            builtModuleResources("dialogprobe"));
    HostHarness harness(tree);
    harness.start();
    ASSERT_EQ(runScript(harness.host(), "command 1057200\n").toStdString(), "");
    DialogModel* dialog = harness.host().dialogs().top();
    ASSERT_TRUE(dialog);
    const int32_t left = 11003; // IDC_PROBE_LEFT
    ListViewModel* view = dialog->listView(left);
    ASSERT_TRUE(view);
    view->setItem(7, QStringLiteral("alpha")); // a fourth row, showing the first one's text

    EXPECT_EQ(runScript(harness.host(), "select IDC_PROBE_LEFT beta alpha\n").toStdString(),
              "t.r13script:1: IDC_PROBE_LEFT shows 2 rows \"alpha\": select one by its position");
    EXPECT_EQ(runScript(harness.host(), "select IDC_PROBE_LEFT beta 3\n").toStdString(), "");
    EXPECT_EQ(view->selectedIds(), (std::vector<int32_t>{1, 7}));
    harness.shutdown();
}

} // namespace
} // namespace r13::test
