#include "core/script/ScriptActions.h"

#include "core/dialogs/DialogModel.h"
#include "core/modules/CommandRegistry.h"
#include "core/script/MenuNotation.h"
#include "core/script/ScriptHost.h"

#include <set>

namespace r13 {

namespace {

// ------------------------------------------------------------------- how texts are shown

QString quoted(const QString& text)
{
    return Script::quoted(text);
}

QString quotedList(const QStringList& texts)
{
    QStringList parts;
    for (const QString& text : texts)
        parts << quoted(text);
    return parts.isEmpty() ? QStringLiteral("no rows") : parts.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------------------- handlers

// The list view a word names in the open dialog.
ListViewModel* listViewOf(DialogModel& dialog, const QString& word, ScriptContext& context,
                          QString* fault)
{
    int32_t id = 0;
    if (!context.host.resolve(word, &dialog, &id, fault))
        return nullptr;
    ListViewModel* view = dialog.listView(id);
    if (!view || !view->attached) {
        *fault = QStringLiteral("%1 is not a list view of the open dialog").arg(word);
        return nullptr;
    }
    return view;
}

bool runCommand(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    int32_t id = 0;
    return context.host.resolve(line.words[0], nullptr, &id, fault) &&
           context.host.invokeCommand(id, fault);
}

bool runSelect(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    const QStringList& words = line.words;
    DialogModel* dialog = context.host.topDialog(fault);
    ListViewModel* view = dialog ? listViewOf(*dialog, words[0], context, fault) : nullptr;
    if (!view)
        return false;
    if (words.size() > 2 && !view->multipleSelection) {
        *fault = QStringLiteral("%1 takes one selected row only").arg(words[0]);
        return false;
    }
    std::set<int32_t> ids;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (isRowText(line, i)) {
            // A text names one row: a text two rows show is for positions to tell apart.
            std::vector<int32_t> named;
            for (const ListViewModel::Row row : view->rows()) {
                if (row.text == words[i])
                    named.push_back(row.id);
            }
            if (named.size() != 1) {
                *fault = named.empty()
                             ? QStringLiteral("%1 shows no row %2").arg(words[0], quoted(words[i]))
                             : QStringLiteral("%1 shows %2 rows %3: select one by its "
                                              "position")
                                   .arg(words[0])
                                   .arg(named.size())
                                   .arg(quoted(words[i]));
                return false;
            }
            ids.insert(named.front());
            continue;
        }
        const int row = words[i].toInt();
        if (row >= view->rowCount()) {
            *fault = QStringLiteral("%1 has %2 rows, no row %3")
                         .arg(words[0])
                         .arg(view->rowCount())
                         .arg(row);
            return false;
        }
        ids.insert(view->rows().id(static_cast<size_t>(row)));
    }
    context.host.select(*dialog, *view, ids);
    return true;
}

bool runPress(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    int32_t id = 0;
    DialogModel* dialog = context.host.topDialog(fault);
    if (!dialog || !context.host.resolve(line.words[0], dialog, &id, fault))
        return false;
    const DialogDescription::Gadget* gadget = dialog->gadget(id);
    if (!gadget || gadget->kind != DialogDescription::Kind::Button) {
        *fault = QStringLiteral("%1 is not a button of the open dialog").arg(line.words[0]);
        return false;
    }
    context.host.send(*dialog, id);
    return true;
}

bool runMenu(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    int32_t id = 0;
    DialogModel* dialog = context.host.topDialog(fault);
    if (!dialog || !context.host.resolve(line.words[0], dialog, &id, fault))
        return false;
    if (!dialog->menu.findEntry(id)) {
        *fault = QStringLiteral("%1 is not an entry of the open dialog's menus").arg(line.words[0]);
        return false;
    }
    context.host.send(*dialog, id);
    return true;
}

bool runAnswer(ScriptContext& context, const ScriptLine& line, QString*)
{
    context.host.queueAnswer(line.words[0] == QLatin1String("yes"));
    return true;
}

bool runExpectRows(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    DialogModel* dialog = context.host.topDialog(fault);
    const ListViewModel* view =
        dialog ? listViewOf(*dialog, line.words[0], context, fault) : nullptr;
    if (!view)
        return false;
    const QStringList expected = line.words.mid(1);
    QStringList seen;
    for (const ListViewModel::Row row : view->rows())
        seen << row.text.toString();
    if (seen == expected)
        return true;
    *fault = QStringLiteral("expected rows %1 in %2, saw %3")
                 .arg(quotedList(expected), line.words[0], quotedList(seen));
    return false;
}

bool runExpectConsole(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    if (context.host.consolePrinted(line.words[0]))
        return true;
    *fault = QStringLiteral("no console line %1").arg(quoted(line.words[0]));
    return false;
}

bool runExpectMessage(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    const QString seen = context.host.lastBoxText();
    if (seen == line.words[0])
        return true;
    *fault = QStringLiteral("expected message %1, saw %2").arg(quoted(line.words[0]), quoted(seen));
    return false;
}

bool runExpectTitle(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    const DialogModel* dialog = context.host.topDialog(fault);
    if (!dialog)
        return false;
    if (dialog->title == line.words[0])
        return true;
    *fault = QStringLiteral("expected title %1, saw %2")
                 .arg(quoted(line.words[0]), quoted(dialog->title));
    return false;
}

bool runExpectMenuBar(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    const DialogModel* dialog = context.host.topDialog(fault);
    if (!dialog)
        return false;
    QString unread;
    const QString expected = showMenuBar(*readMenuBar(line.words, line.quoted, &unread));
    const QString seen = showMenuBar(dialog->menu.menus());
    if (seen == expected)
        return true;
    *fault = QStringLiteral("expected menu bar %1, saw %2").arg(expected, seen);
    return false;
}

// A registered command as the host's Plugins menu shows it: name, help and icon.
bool runExpectCommand(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    int32_t id = 0;
    if (!context.host.resolve(line.words[0], nullptr, &id, fault))
        return false;
    const RegisteredCommand* command = context.host.command(id);
    if (!command) {
        *fault = QStringLiteral("no command with plug-in ID %1 is registered").arg(id);
        return false;
    }
    const QString expected =
        QStringLiteral("%1 %2 %3").arg(quoted(line.words[1]), quoted(line.words[2]), line.words[3]);
    const Picture& icon = context.host.commandIcon(id);
    const bool hasIcon = icon.width > 0 && icon.height > 0;
    const QString seen = QStringLiteral("%1 %2 %3")
                             .arg(quoted(command->name), quoted(command->help),
                                  hasIcon ? QStringLiteral("icon") : QStringLiteral("noicon"));
    if (seen == expected)
        return true;
    *fault = QStringLiteral("expected command %1 %2, saw %3").arg(line.words[0], expected, seen);
    return false;
}

// Every open dialog's title, its list views' rows and its gadgets' texts.
bool runDump(ScriptContext& context, const ScriptLine&, QString*)
{
    const auto& out = context.out;
    for (const DialogModel* dialog : context.host.openDialogs()) {
        out(QStringLiteral("dialog %1 (plug-in %2)")
                .arg(quoted(dialog->title))
                .arg(dialog->pluginId));
        for (const auto& [gadget, view] : dialog->listViews) {
            const QString name = dialog->symbols ? dialog->symbols->name(gadget) : QString();
            out(QStringLiteral("  list view %1%2: %3 %4")
                    .arg(gadget)
                    .arg(name.isEmpty() ? QString() : QStringLiteral(" ") + name)
                    .arg(view.rowCount())
                    .arg(view.rowCount() == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
            for (int i = 0; i < view.rowCount(); ++i) {
                const ListViewModel::Row row = view.rows()[static_cast<size_t>(i)];
                out(QStringLiteral("    %1: id %2 %3%4")
                        .arg(i)
                        .arg(row.id)
                        .arg(quoted(row.text.toString()))
                        .arg(view.isSelected(row.id) ? QStringLiteral(" selected") : QString()));
            }
        }
        // The texts a person reads on the gadgets, in the host's language.
        if (dialog->description) {
            for (const DialogDescription::Gadget& gadget : dialog->description->gadgets()) {
                if (gadget.caption.isEmpty() && gadget.toolTip.isEmpty())
                    continue;
                out(QStringLiteral("  gadget %1 %2: %3%4")
                        .arg(gadget.id)
                        .arg(gadget.symbol, quoted(gadget.caption),
                             gadget.toolTip.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" tooltip ") + quoted(gadget.toolTip)));
            }
        }
    }
    return true;
}

bool runClose(ScriptContext& context, const ScriptLine&, QString* fault)
{
    DialogModel* dialog = context.host.topDialog(fault);
    if (dialog)
        context.host.close(*dialog);
    return dialog != nullptr;
}

bool runResize(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    DialogModel* dialog = context.host.topDialog(fault);
    return dialog &&
           context.host.resize(*dialog, line.words[0].toInt(), line.words[1].toInt(), fault);
}

bool runScreenshot(ScriptContext& context, const ScriptLine& line, QString* fault)
{
    return context.host.screenshot(line.words[0], fault);
}

bool runRestart(ScriptContext& context, const ScriptLine&, QString*)
{
    context.host.restart();
    return true;
}

bool runQuit(ScriptContext& context, const ScriptLine&, QString*)
{
    context.quit = true;
    return true;
}

} // namespace

bool runScriptAction(ScriptAction action, ScriptContext& context, const ScriptLine& line,
                     QString* fault)
{
    switch (action) {
    case ScriptAction::Command:
        return runCommand(context, line, fault);
    case ScriptAction::Select:
        return runSelect(context, line, fault);
    case ScriptAction::Press:
        return runPress(context, line, fault);
    case ScriptAction::Menu:
        return runMenu(context, line, fault);
    case ScriptAction::Answer:
        return runAnswer(context, line, fault);
    case ScriptAction::ExpectRows:
        return runExpectRows(context, line, fault);
    case ScriptAction::ExpectConsole:
        return runExpectConsole(context, line, fault);
    case ScriptAction::ExpectMessage:
        return runExpectMessage(context, line, fault);
    case ScriptAction::ExpectTitle:
        return runExpectTitle(context, line, fault);
    case ScriptAction::ExpectMenuBar:
        return runExpectMenuBar(context, line, fault);
    case ScriptAction::ExpectCommand:
        return runExpectCommand(context, line, fault);
    case ScriptAction::Dump:
        return runDump(context, line, fault);
    case ScriptAction::Close:
        return runClose(context, line, fault);
    case ScriptAction::Resize:
        return runResize(context, line, fault);
    case ScriptAction::Screenshot:
        return runScreenshot(context, line, fault);
    case ScriptAction::Restart:
        return runRestart(context, line, fault);
    case ScriptAction::Quit:
        return runQuit(context, line, fault);
    }
    // Not reached: the switch has a case for every enumerator.
    *fault = QStringLiteral("action %1 has no handler").arg(static_cast<int>(action));
    return false;
}

} // namespace r13
