#pragma once
// The actions of a host script, one row each (ScriptActions.cpp). A row is the whole of an
// action: its name, its usage as errors and docs/host.md show it, the check of its words
// when the script is read, and the handler that runs it. docs/host.md lists the rows in
// the same order, and a test holds the two together.

#include "core/Script.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace r13 {

class ScriptHost;

// What a handler reaches while its line runs.
struct ScriptContext {
    ScriptHost& host;
    const std::function<void(const QString&)>& out; // what dump prints
    bool quit = false;                              // set by quit
};

struct ScriptAction {
    // One word, or a family's word and a kind ("expect rows").
    const char* name;
    // The name and its words: "select GADGET ROW|\"TEXT\"...".
    const char* usage;
    // How many words follow the name; -1: no upper limit.
    int leastWords;
    int mostWords;
    // Checks the words beyond their count when the script is read, or null. False with an
    // empty error is a usage error.
    bool (*check)(const ScriptLine& line, QString* error);
    bool (*run)(ScriptContext& context, const ScriptLine& line, QString* fault);
};

// Every action, in the order docs/host.md lists them.
const std::vector<ScriptAction>& scriptActions();

// The row named by a line whose `action` is its first word and `words` the rest; with a
// family's name the kind moves from the words into `action` ("expect" and "rows" become
// "expect rows"). Then checks the words. Null with the error ("unknown action WORD",
// "usage: ...") when there is no such row or the words do not fit it.
const ScriptAction* checkScriptLine(ScriptLine& line, QString* error);

// The row of a checked line (its action is the row's name), or null.
const ScriptAction* findScriptAction(const QString& name);

} // namespace r13
