#pragma once
// The grammar of a host script, one row per action (ScriptGrammar.cpp): its name, its usage
// as errors and docs/host.md show it, how many words follow the name, and the check of those
// words when the script is read. Reading a script needs nothing else; what an action does is
// its handler (ScriptActions.cpp), chosen by the row's ScriptAction. docs/host.md lists the
// rows in the same order, and a test holds the two together.
//
// An action is added as an enumerator of ScriptAction, its row, and its case in the switch
// of runScriptAction: the compiler refuses the rows out of the enumerators' order, and the
// switch without a case for every enumerator (-Wswitch). docs/changes.md gives every step,
// with the check that catches each.

#include "core/script/Script.h"

#include <QString>

#include <vector>

namespace r13 {

// Every action, in the order of the rows.
enum class ScriptAction {
    Command,
    Select,
    Press,
    Menu,
    Answer,
    ExpectRows,
    ExpectConsole,
    ExpectMessage,
    ExpectTitle,
    ExpectMenuBar,
    ExpectCommand,
    Dump,
    Close,
    Resize,
    Screenshot,
    Restart,
    Quit,
};

struct ScriptGrammarRow {
    ScriptAction action;
    // One word, or a family's word and a kind ("expect rows").
    const char* name;
    // The name and its words: "select GADGET ROW|\"TEXT\"...".
    const char* usage;
    // How many words follow the name; -1: no upper limit.
    int leastWords;
    int mostWords;
    // Checks the words beyond their count, or null. False with an empty error is a usage
    // error.
    bool (*check)(const ScriptLine& line, QString* error);
};

// Every row, in the order docs/host.md lists them.
const std::vector<ScriptGrammarRow>& scriptGrammar();

// The row named by a line whose `action` is its first word and `words` the rest; with a
// family's name the kind moves from the words into `action` ("expect" and "rows" become
// "expect rows"). Then checks the words. Null with the error ("unknown action WORD",
// "usage: ...") when there is no such row or the words do not fit it.
const ScriptGrammarRow* checkScriptLine(ScriptLine& line, QString* error);

// The row of a checked line (its action is the row's name), or null.
const ScriptGrammarRow* findScriptAction(const QString& name);

// Whether a row word of select (a word after its gadget) names a row by its text: a quoted
// word, or any word that is not a number. Otherwise it is the row's position.
bool isRowText(const ScriptLine& line, qsizetype word);

} // namespace r13
