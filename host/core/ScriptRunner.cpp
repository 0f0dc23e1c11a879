/*
 * Runs a parsed script against the host, one line per step, and ends at the first line that fails.
 * step readies the boxes, lets run carry out the line, then merges the handler's result with any
 * fault a box left and turns it into a status. runToEnd repeats this until the status is no longer
 * Running. The position in next_, the flag quit_ and the text in failure_ carry over between
 * steps. run indexes a line's words without counting them, so they must have been checked
 * beforehand.
 */
#include "core/ScriptRunner.h"

#include "core/Host.h"

namespace r13 {

const char* const kScriptResumeVariable = "R13HOST_SCRIPT_RESUME";

namespace {

QString quoted(const QString& text)
{
    // Backslashes are escaped first. Done last, that step would double the ones just added for
    // quotes and line breaks: a"b has to become a\"b, not a\\"b.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString quotedList(const QStringList& texts)
{
    QStringList parts;
    for (const QString& text : texts)
        parts << quoted(text);
    // An empty list gets words of its own, so that a failure message has no gap where the rows
    // should be.
    return parts.isEmpty() ? QStringLiteral("no rows") : parts.join(QLatin1Char(' '));
}

} // namespace

ScriptRunner::ScriptRunner(Host& host, Script script, std::function<void(const QString&)> out)
    : host_(host), script_(std::move(script)), out_(std::move(out))
{
}

ScriptRunner::Status ScriptRunner::step()
{
    // Covers an empty script and a call made after the last line: both pass without touching the
    // host.
    if (next_ >= static_cast<int>(script_.lines.size()))
        return Status::Passed;
    const ScriptLine& line = script_.lines[static_cast<size_t>(next_)];
    // Moved on before the line runs, so whatever the outcome, next_ names the line to follow and a
    // line that asks for a restart is not run again by the next step.
    ++next_;

    // Set on each step, because runToEnd switches it off when it leaves. The older fault is then
    // discarded so that it cannot fail this line.
    host_.boxes().setScriptActive(true);
    host_.boxes().takeScriptFault();
    QString fault;
    const bool ran = run(line, &fault);
    // Taken even when the line failed by itself, so it does not linger. The line's own fault is
    // the one reported; the box's is used only when the line otherwise succeeded.
    const QString boxFault = host_.boxes().takeScriptFault();
    if (ran && !boxFault.isEmpty())
        fault = boxFault;
    if (!ran || !boxFault.isEmpty()) {
        // The form is that of the parser's errors, for example "demo:7: no dialog is open", with
        // the line's number in the file and not its index in the script.
        failure_ = QStringLiteral("%1:%2: %3").arg(script_.fileName).arg(line.number).arg(fault);
        return Status::Failed;
    }
    // Asked before the end of the script is considered, so a restart or quit on the last line is
    // reported as such and not as Passed.
    if (host_.restartRequested())
        return Status::Restart;
    if (quit_)
        return Status::Quit;
    // Looks ahead, so the last line reports Passed itself: with 3 lines, the third step leaves
    // next_ at 3 and no fourth is needed.
    return next_ >= static_cast<int>(script_.lines.size()) ? Status::Passed : Status::Running;
}

ScriptRunner::Status ScriptRunner::runToEnd()
{
    Status status = Status::Running;
    while (status == Status::Running)
        status = step();
    // Reached on every status, so questions asked after the script are no longer treated as a
    // script's.
    host_.boxes().setScriptActive(false);
    return status;
}

bool ScriptRunner::resolve(const QString& word, const DialogModel* dialog, int* id,
                           QString* fault) const
{
    // Numbers come first and are accepted without a lookup; whether the ID exists is for the
    // caller to test.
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
        // The order sets the priority, since the search ends at the first table that knows the
        // word. Null tables are allowed here and skipped in the loop.
        tables = {dialog->symbols.get(), dialog->module ? dialog->module->symbols.get() : nullptr};
    } else {
        for (const auto& record : host_.modules().records())
            tables.push_back(record->symbols.get());
    }
    for (const SymbolTable* table : tables) {
        if (!table)
            continue;
        if (const std::optional<int> value = table->value(word)) {
            *id = *value;
            return true;
        }
    }
    *fault = QStringLiteral("unknown symbol %1").arg(word);
    return false;
}

bool ScriptRunner::needTopDialog(DialogModel** dialog, QString* fault) const
{
    *dialog = host_.dialogs().top();
    // The out pointer is written in either case, so after a false return it is null, with the
    // reason in fault.
    if (!*dialog)
        *fault = QStringLiteral("no dialog is open");
    return *dialog != nullptr;
}

bool ScriptRunner::run(const ScriptLine& line, QString* fault)
{
    const QString& action = line.action;
    const QStringList& words = line.words;
    // Filled by needTopDialog and resolve in the branches that use them; an action that needs
    // neither leaves them alone.
    DialogModel* dialog = nullptr;
    int id = 0;

    if (action == QLatin1String("command")) {
        return resolve(words[0], nullptr, &id, fault) && host_.invokeCommand(id, fault);
    }
    if (action == QLatin1String("select")) {
        // The dialog has to come first: resolve with a null dialog would search the symbols of all
        // loaded modules instead of this dialog's.
        if (!needTopDialog(&dialog, fault) || !resolve(words[0], dialog, &id, fault))
            return false;
        ListViewModel* view = dialog->listView(id);
        if (!view || !view->attached) {
            *fault = QStringLiteral("%1 is not a list view of the open dialog").arg(words[0]);
            return false;
        }
        // One word is the list itself, so a third word means a second row.
        if (words.size() > 2 && !view->multipleSelection) {
            *fault = QStringLiteral("%1 takes one selected row only").arg(words[0]);
            return false;
        }
        // Filled completely before the view changes, so a row that does not exist leaves the
        // earlier selection in place. Repeated rows merge, and no rows at all clears the
        // selection.
        std::set<int32_t> ids;
        for (int i = 1; i < words.size(); ++i) {
            const int row = words[i].toInt();
            if (row >= view->rowCount()) {
                *fault = QStringLiteral("%1 has %2 rows, no row %3")
                             .arg(words[0])
                             .arg(view->rowCount())
                             .arg(row);
                return false;
            }
            // Positions in the script become row IDs, which is how the view keeps its selection.
            ids.insert(view->rows()[static_cast<size_t>(row)].id);
        }
        view->setSelectedIds(std::move(ids));
        host_.frontEnd().dialogChanged(*dialog);
        return true;
    }
    if (action == QLatin1String("press")) {
        if (!needTopDialog(&dialog, fault) || !resolve(words[0], dialog, &id, fault))
            return false;
        // The ID may come from a bare number, so both existence and kind are tested before the
        // command is sent.
        const DialogDescription::Gadget* gadget = dialog->gadget(id);
        if (!gadget || gadget->kind != DialogDescription::Kind::Button) {
            *fault = QStringLiteral("%1 is not a button of the open dialog").arg(words[0]);
            return false;
        }
        host_.dialogs().sendCommand(*dialog, id);
        return true;
    }
    if (action == QLatin1String("menu")) {
        if (!needTopDialog(&dialog, fault) || !resolve(words[0], dialog, &id, fault))
            return false;
        // sendCommand is also what a button press uses; this test limits the action to IDs found
        // in the dialog's menus.
        if (!dialog->menu.findEntry(id)) {
            *fault = QStringLiteral("%1 is not an entry of the open dialog's menus").arg(words[0]);
            return false;
        }
        host_.dialogs().sendCommand(*dialog, id);
        return true;
    }
    if (action == QLatin1String("answer")) {
        // Kept for a later question, so the answer has to be queued before the line that raises
        // it.
        host_.boxes().scriptedAnswers().push_back(words[0] == QLatin1String("yes"));
        return true;
    }
    if (action == QLatin1String("expect")) {
        // Here words[0] is the kind, so what is expected starts at words[1].
        const QString& kind = words[0];
        // Console and message are handled ahead of needTopDialog, so they can be checked when no
        // dialog is open, such as after the last one has closed.
        if (kind == QLatin1String("console")) {
            if (host_.console().lines().contains(words[1]))
                return true;
            *fault = QStringLiteral("no console line %1").arg(quoted(words[1]));
            return false;
        }
        if (kind == QLatin1String("message")) {
            if (host_.boxes().lastText() == words[1])
                return true;
            *fault = QStringLiteral("expected message %1, saw %2")
                         .arg(quoted(words[1]), quoted(host_.boxes().lastText()));
            return false;
        }
        if (!needTopDialog(&dialog, fault))
            return false;
        if (kind == QLatin1String("title")) {
            if (dialog->title == words[1])
                return true;
            *fault = QStringLiteral("expected title %1, saw %2")
                         .arg(quoted(words[1]), quoted(dialog->title));
            return false;
        }
        // rows
        if (!resolve(words[1], dialog, &id, fault))
            return false;
        ListViewModel* view = dialog->listView(id);
        if (!view || !view->attached) {
            *fault = QStringLiteral("%1 is not a list view of the open dialog").arg(words[1]);
            return false;
        }
        // Skips the kind and the gadget. Nothing after them gives an empty list, which matches
        // only a view without rows.
        const QStringList expected = words.mid(2);
        QStringList seen;
        for (const ListViewModel::Row& row : view->rows())
            seen << row.text;
        // The lists must agree in length, order and text.
        if (seen == expected)
            return true;
        *fault = QStringLiteral("expected rows %1 in %2, saw %3")
                     .arg(quotedList(expected), words[1], quotedList(seen));
        return false;
    }
    if (action == QLatin1String("dump")) {
        dump();
        return true;
    }
    if (action == QLatin1String("screenshot"))
        return host_.frontEnd().screenshot(words[0], fault);
    if (action == QLatin1String("close")) {
        if (!needTopDialog(&dialog, fault))
            return false;
        // Success says only that the request was made; the dialog's state afterwards is not looked
        // at.
        host_.dialogs().requestClose(*dialog);
        return true;
    }
    if (action == QLatin1String("restart")) {
        // The line succeeds, and step then finds the request and returns Restart.
        host_.requestRestart();
        return true;
    }
    if (action == QLatin1String("quit")) {
        // step reads this after the line and returns Quit, leaving any remaining lines unrun.
        quit_ = true;
        return true;
    }
    *fault = QStringLiteral("unknown action %1").arg(action);
    return false;
}

void ScriptRunner::dump() const
{
    for (const auto& dialog : host_.dialogs()) {
        // Closed dialogs can still be in the collection and are passed over.
        if (!dialog->isOpen)
            continue;
        out_(QStringLiteral("dialog %1 (plug-in %2)")
                 .arg(quoted(dialog->title))
                 .arg(dialog->pluginId));
        for (const auto& [gadget, view] : dialog->listViews) {
            // With no symbol table or no symbol for the gadget the name is empty, and the line
            // shows the number alone.
            const QString name = dialog->symbols ? dialog->symbols->name(gadget) : QString();
            out_(QStringLiteral("  list view %1%2: %3 %4")
                     .arg(gadget)
                     .arg(name.isEmpty() ? QString() : QStringLiteral(" ") + name)
                     .arg(view.rowCount())
                     .arg(view.rowCount() == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
            // The index is printed beside the ID because it is the position that select takes,
            // while the selected mark is looked up by ID.
            for (int i = 0; i < view.rowCount(); ++i) {
                const ListViewModel::Row& row = view.rows()[static_cast<size_t>(i)];
                out_(QStringLiteral("    %1: id %2 %3%4")
                         .arg(i)
                         .arg(row.id)
                         .arg(quoted(row.text))
                         .arg(view.selectedIds().count(row.id) ? QStringLiteral(" selected")
                                                               : QString()));
            }
        }
        // The texts a person reads on the gadgets, in the host's language.
        if (dialog->description) {
            for (const DialogDescription::Gadget& gadget : dialog->description->gadgets()) {
                // Only gadgets with some text to show get a line.
                if (gadget.caption.isEmpty() && gadget.toolTip.isEmpty())
                    continue;
                out_(QStringLiteral("  gadget %1 %2: %3%4")
                         .arg(gadget.id)
                         .arg(gadget.symbol, quoted(gadget.caption),
                              gadget.toolTip.isEmpty()
                                  ? QString()
                                  : QStringLiteral(" tooltip ") + quoted(gadget.toolTip)));
            }
        }
    }
}

} // namespace r13
