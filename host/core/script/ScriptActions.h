#pragma once
// What each action of a host script does: one handler per row of the grammar
// (ScriptGrammar.h), reaching the host through ScriptHost. ScriptRunner runs each line
// through runScriptAction, whose switch names every ScriptAction, so a row of the grammar
// cannot be added without its handler.

#include "core/script/Script.h"
#include "core/script/ScriptGrammar.h"

#include <QString>

#include <functional>

namespace r13 {

class ScriptHost;

// What a handler reaches while its line runs.
struct ScriptContext {
    ScriptHost& host;
    const std::function<void(const QString&)>& out; // what dump prints
    bool quit = false;                              // set by quit
};

// Runs a checked line (read by Script, so its words fit the action's row); false with the
// fault when the action fails or what it expects is not what the host shows.
bool runScriptAction(ScriptAction action, ScriptContext& context, const ScriptLine& line,
                     QString* fault);

} // namespace r13
