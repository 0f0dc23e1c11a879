/*
 * Checks the lines of a script against a constant table with one row per action, without touching
 * a host. checkScriptLine joins a family's word with its kind, finds the row by that name, tests
 * the number of words and then runs the row's own check, if it has one. A line passes with a
 * pointer to its row and fails with null and an error text. The checks see only the line, so the
 * same line always gives the same result.
 */
#include "core/script/ScriptGrammar.h"

#include "core/script/MenuNotation.h"

#include <cstddef>
#include <iterator>

namespace r13 {

namespace {

// toInt reports success only for a whole decimal number that fits an int, so "12x", an empty word
// and 99999999999 all count as text.
bool isNumber(const QString& word)
{
    bool ok = false;
    word.toInt(&ok);
    return ok;
}

// Starts at word 1 because word 0 is the gadget. With no words after the gadget the loop does
// nothing and the line passes. An unquoted -1 is refused, while a quoted "-1" passes as a text.
bool checkRows(const ScriptLine& line, QString* error)
{
    for (qsizetype i = 1; i < line.words.size(); ++i) {
        if (!isRowText(line, i) && line.words[i].toInt() < 0) {
            *error = QStringLiteral("a row is a position from 0 or a quoted text: %1")
                         .arg(Script::shownWord(line.words[i]));
            return false;
        }
    }
    return true;
}

// Leaves the error empty, so checkScriptLine answers a wrong word with the row's usage. The
// comparison is exact: "Yes" is refused.
bool checkAnswer(const ScriptLine& line, QString*)
{
    return line.words[0] == QLatin1String("yes") || line.words[0] == QLatin1String("no");
}

// No window is wider or taller than this; a larger number is a slip of the keyboard.
constexpr int kMaxWindowSide = 10000;

bool checkSize(const ScriptLine& line, QString* error)
{
    for (const QString& word : line.words) {
        const int pixels = word.toInt();
        // Both ends of the range are allowed: 1 and 10000 pass, 0 and 10001 do not.
        if (!isNumber(word) || pixels < 1 || pixels > kMaxWindowSide) {
            *error = QStringLiteral("a size is a number of pixels from 1 to %1: %2")
                         .arg(kMaxWindowSide)
                         .arg(Script::shownWord(word));
            return false;
        }
    }
    return true;
}

// The menu bar that was read is dropped; only whether the words can be read counts here. The row
// allows zero words, so readMenuBar must cope with an empty list.
bool checkMenuBar(const ScriptLine& line, QString* error)
{
    return readMenuBar(line.words, line.quoted, error).has_value();
}

bool checkIcon(const ScriptLine& line, QString*)
{
    // Index 3 exists because the row asks for exactly four words and the count is tested before
    // this check runs.
    return line.words[3] == QLatin1String("icon") || line.words[3] == QLatin1String("noicon");
}

// A name of two words turns its first word into a family, for which checkScriptLine demands a
// kind. A row called just "expect" could therefore never be reached, and adding a row "select all"
// would make every plain select line fail.
constexpr ScriptGrammarRow kRows[] = {
    {ScriptAction::Command, "command", "command ID", 1, 1, nullptr},
    {ScriptAction::Select, "select", "select GADGET ROW|\"TEXT\"...", 1, -1, checkRows},
    {ScriptAction::Press, "press", "press GADGET", 1, 1, nullptr},
    {ScriptAction::Menu, "menu", "menu ID", 1, 1, nullptr},
    {ScriptAction::Answer, "answer", "answer yes|no", 1, 1, checkAnswer},
    {ScriptAction::ExpectRows, "expect rows", "expect rows GADGET \"TEXT\"...", 1, -1, nullptr},
    {ScriptAction::ExpectConsole, "expect console", "expect console \"TEXT\"", 1, 1, nullptr},
    {ScriptAction::ExpectMessage, "expect message", "expect message \"TEXT\"", 1, 1, nullptr},
    {ScriptAction::ExpectTitle, "expect title", "expect title \"TEXT\"", 1, 1, nullptr},
    {ScriptAction::ExpectMenuBar, "expect menubar",
     "expect menubar \"TITLE\" [ \"ENTRY\"|- ... ]...", 0, -1, checkMenuBar},
    {ScriptAction::ExpectCommand, "expect command",
     "expect command ID \"NAME\" \"HELP\" icon|noicon", 4, 4, checkIcon},
    {ScriptAction::Dump, "dump", "dump", 0, 0, nullptr},
    {ScriptAction::Close, "close", "close", 0, 0, nullptr},
    {ScriptAction::Resize, "resize", "resize WIDTH HEIGHT", 2, 2, checkSize},
    {ScriptAction::Screenshot, "screenshot", "screenshot FILE", 1, 1, nullptr},
    {ScriptAction::Restart, "restart", "restart", 0, 0, nullptr},
    {ScriptAction::Quit, "quit", "quit", 0, 0, nullptr},
};

// Row i is the row of the i-th enumerator, so each enumerator has at most one row and the
// handlers' switch, which names every enumerator, has a handler for every row.
constexpr bool rowsFollowTheEnumerators()
{
    // Swapping the rows of Dump and Close, for example, puts enumerator 12 at index 11, and the
    // build stops at the assertion below.
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (static_cast<size_t>(kRows[i].action) != i)
            return false;
    }
    return true;
}
static_assert(rowsFollowTheEnumerators(), "the rows must follow the order of ScriptAction");

// The kinds of a family ("rows|console|..." for "expect"); empty when the word names none.
QStringList kindsOf(const QString& family)
{
    QStringList kinds;
    // The blank keeps a one-word action from being its own family: "command" becomes "command ",
    // which begins no row's name, while "expect " begins six.
    const QString prefix = family + QLatin1Char(' ');
    for (const ScriptGrammarRow& row : kRows) {
        const QString name = QString::fromLatin1(row.name);
        if (name.startsWith(prefix))
            kinds << name.mid(prefix.size());
    }
    return kinds;
}

} // namespace

const std::vector<ScriptGrammarRow>& scriptGrammar()
{
    // A copy made on the first call and kept until the program ends. findScriptAction returns
    // pointers into kRows instead, so compare rows by their action and not by address.
    static const std::vector<ScriptGrammarRow> rows(std::begin(kRows), std::end(kRows));
    return rows;
}

bool isRowText(const ScriptLine& line, qsizetype word)
{
    // The quotes decide first: an unquoted 3 is a position, a quoted "3" is a text, and so is an
    // unquoted 3a.
    return line.quoted.value(word) || !isNumber(line.words[word]);
}

const ScriptGrammarRow* findScriptAction(const QString& name)
{
    for (const ScriptGrammarRow& row : kRows) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

// Rewrites the line as it goes, even if a later test then fails. Call it once per line: an action
// already joined to "expect rows" has no kinds, contains a blank and would be refused as unknown.
// A later lookup of a checked line goes through findScriptAction.
const ScriptGrammarRow* checkScriptLine(ScriptLine& line, QString* error)
{
    const QStringList kinds = kindsOf(line.action);
    if (!kinds.isEmpty()) {
        if (line.words.isEmpty() || !kinds.contains(line.words[0])) {
            *error = QStringLiteral("usage: %1 %2 ...").arg(line.action, kinds.join(u'|'));
            return nullptr;
        }
        // The kind leaves both lists together, so an index still means the same word in each. From
        // expect rows 5 "A" the action becomes "expect rows", with the words 5 and A and the marks
        // false and true.
        line.action += QLatin1Char(' ') + line.words.takeFirst();
        line.quoted.removeFirst();
    }
    // A row's name of two words is written as two: a quoted word holding a blank names none.
    const ScriptGrammarRow* row =
        kinds.isEmpty() && line.action.contains(u' ') ? nullptr : findScriptAction(line.action);
    if (!row) {
        *error = QStringLiteral("unknown action %1").arg(Script::shownWord(line.action));
        return nullptr;
    }
    // Counted after the kind has moved, so expect command 7 "N" "H" icon has four words and not
    // five.
    const int count = static_cast<int>(line.words.size());
    QString fault;
    // The count must come first: the checks index words without testing the length themselves. A
    // negative mostWords switches off the upper limit.
    const bool fits = count >= row->leastWords && (row->mostWords < 0 || count <= row->mostWords) &&
                      (!row->check || row->check(line, &fault));
    if (fits)
        return row;
    *error = fault.isEmpty() ? QStringLiteral("usage: %1").arg(QLatin1String(row->usage)) : fault;
    return nullptr;
}

} // namespace r13
