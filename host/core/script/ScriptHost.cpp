/*
 * Forwards what a script's actions ask for to the host's boxes, dialogs, modules, commands, front
 * end and console, and keeps no state but the reference to the host. A line is enclosed by
 * beginLine and takeFault, so that a fault left by a box is charged to the line that caused it.
 * endScript then switches the boxes back out of script mode.
 */
#include "core/script/ScriptHost.h"

#include "core/host/Host.h"

namespace r13 {

void ScriptHost::beginLine()
{
    host_.boxes().setScriptActive(true);
    // The result is dropped on purpose: a fault left before this line must not make it fail.
    host_.boxes().takeScriptFault();
}

QString ScriptHost::takeFault()
{
    return host_.boxes().takeScriptFault();
}

void ScriptHost::endScript()
{
    host_.boxes().setScriptActive(false);
}

bool ScriptHost::restartRequested() const
{
    return host_.restartRequested();
}

// A word that reads as a number is taken as the ID without asking any table, so an unknown number
// is not noticed here. On failure *id keeps its old value.
bool ScriptHost::resolve(const QString& word, const DialogModel* dialog, int32_t* id,
                         QString* fault) const
{
    bool isNumber = false;
    const int number = word.toInt(&isNumber);
    if (isNumber) {
        *id = number;
        return true;
    }
    // An open dialog's own symbols first, then its module's; without a dialog (a command
    // ID) any loaded module's.
    std::vector<const SymbolTable*> tables;
    if (dialog) {
        // Either entry may be null, which the loop below skips.
        tables = {dialog->symbols.get(), dialog->module ? dialog->module->symbols.get() : nullptr};
    } else {
        for (const auto& record : host_.modules().records())
            tables.push_back(record.symbols.get());
    }
    for (const SymbolTable* table : tables) {
        if (!table)
            continue;
        // The first table that knows the word wins. Without a dialog that is the order of the
        // module records, so a symbol defined by two modules gets the value of the earlier one.
        if (const std::optional<int> value = table->value(word)) {
            *id = *value;
            return true;
        }
    }
    *fault = QStringLiteral("unknown symbol %1").arg(word);
    return false;
}

DialogModel* ScriptHost::topDialog(QString* fault) const
{
    DialogModel* dialog = host_.dialogs().top();
    if (!dialog)
        *fault = QStringLiteral("no dialog is open");
    return dialog;
}

std::vector<const DialogModel*> ScriptHost::openDialogs() const
{
    std::vector<const DialogModel*> open;
    // The dialog list can also hold dialogs that are not open; those are left out. The pointers
    // still belong to the host.
    for (const auto& dialog : host_.dialogs()) {
        if (dialog->isOpen)
            open.push_back(dialog.get());
    }
    return open;
}

bool ScriptHost::invokeCommand(int32_t id, QString* fault)
{
    return host_.invokeCommand(id, fault);
}

const RegisteredCommand* ScriptHost::command(int32_t id) const
{
    return host_.commands().find(id);
}

const Picture& ScriptHost::commandIcon(int32_t id)
{
    return host_.commands().icon(id);
}

void ScriptHost::send(DialogModel& dialog, int32_t id)
{
    host_.dialogs().sendCommand(dialog, id);
}

void ScriptHost::select(DialogModel& dialog, ListViewModel& view, const std::set<int32_t>& ids)
{
    // The model is changed before the front end is told, so that what it then shows has the new
    // selection.
    view.setSelectedIds(ids);
    host_.frontEnd().dialogChanged(dialog);
}

void ScriptHost::close(DialogModel& dialog)
{
    host_.dialogs().requestClose(dialog);
}

bool ScriptHost::resize(DialogModel& dialog, int width, int height, QString* fault)
{
    return host_.frontEnd().resizeDialog(dialog, width, height, fault);
}

bool ScriptHost::screenshot(const QString& file, QString* fault)
{
    return host_.frontEnd().screenshot(file, fault);
}

void ScriptHost::restart()
{
    host_.requestRestart();
}

void ScriptHost::queueAnswer(bool yes)
{
    // Added at the back, so several answers queued ahead keep the order of their lines.
    host_.boxes().scriptedAnswers().push_back(yes);
}

void ScriptHost::print(const QString& line)
{
    host_.console().print(line);
}

bool ScriptHost::consolePrinted(const QString& line) const
{
    return host_.console().printed(line);
}

QString ScriptHost::lastBoxText() const
{
    return host_.boxes().lastText();
}

} // namespace r13
