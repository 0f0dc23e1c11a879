#pragma once
// The host as a script's actions reach it: every call they make into the host goes through
// here, so an action reads as what it does and a change to the host's own interface is met
// in this one file. The dialogs it hands out an action reads in place (titles, gadgets,
// menus, rows); what it changes in them, it changes through here.

#include "core/common/Picture.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>
#include <vector>

namespace r13 {

class Host;
class DialogModel;
class ListViewModel;
struct RegisteredCommand;

class ScriptHost {
public:
    explicit ScriptHost(Host& host) : host_(host) {}

    // Around each line: while a script runs, a question without a queued answer is a fault.
    void beginLine();
    // The fault a box or a module call left during the line; empty when none.
    QString takeFault();
    void endScript();
    bool restartRequested() const;

    // A word naming a gadget or command: a number, or a symbol of the dialog's plug-in (of
    // any loaded module without a dialog); false with "unknown symbol WORD".
    bool resolve(const QString& word, const DialogModel* dialog, int32_t* id, QString* fault) const;
    // The open dialog opened most recently; null with "no dialog is open".
    DialogModel* topDialog(QString* fault) const;
    std::vector<const DialogModel*> openDialogs() const;

    bool invokeCommand(int32_t id, QString* fault);
    const RegisteredCommand* command(int32_t id) const;
    // The command's icon as the host's menu shows it (decoded when first asked for).
    const Picture& commandIcon(int32_t id);
    // A button pressed or a menu entry chosen.
    void send(DialogModel& dialog, int32_t id);
    // Selects these rows of a list view of the dialog, and shows it.
    void select(DialogModel& dialog, ListViewModel& view, const std::set<int32_t>& ids);
    void close(DialogModel& dialog);
    bool resize(DialogModel& dialog, int width, int height, QString* fault);
    bool screenshot(const QString& file, QString* fault);
    void restart();

    void queueAnswer(bool yes);
    void print(const QString& line);
    bool consolePrinted(const QString& line) const;
    QString lastBoxText() const;

private:
    Host& host_;
};

} // namespace r13
