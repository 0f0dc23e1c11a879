#pragma once
// r13host's own window: the Plugins menu with every registered command, the console with
// every line the host and its modules printed (the load report first), Help, and the status
// line, which shows each command's help and what a long call into a module has done so far.

#include "core/console/BusyClock.h"

#include <QLocale>
#include <QMainWindow>
#include <QStringList>

class QDialog;
class QListView;
class QMenu;
class QPlainTextEdit;

namespace r13 {

class Host;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Host& host, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Lists the commands registered now; call after the modules have started.
    void showCommands();

    QMenu* pluginsMenu() const { return pluginsMenu_; }
    QListView* console() const { return console_; }
    // The lines the console panel shows, in order.
    QStringList consoleLines() const;
    // The window that shows the console's current line whole (wrapped, to read and copy),
    // opened by a double click on a line, by Return or from the console's context menu;
    // null before it first opened.
    QDialog* wholeLine() const { return wholeLine_; }
    void showWholeLine();

    // Shows in the status line what the running call into a module has done so far, painted
    // at once: no event loop runs while the module does. Cleared again when the call ends.
    void showCallProgress(const CallProgress& progress);
    void clearCallProgress();
    // The status line's text for it, in the host's language.
    QString callProgressText(const CallProgress& progress) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Gives each entry of the Plugins menu its command's icon, as the menu opens.
    void showCommandIcons();
    void showAbout();
    static QString commandCount(size_t count);
    void copyConsoleSelection();

    Host& host_;
    QLocale numbers_; // the figures in the host's language
    QMenu* pluginsMenu_ = nullptr;
    QListView* console_ = nullptr;
    bool followConsole_ = true;
    QDialog* wholeLine_ = nullptr;
    QPlainTextEdit* wholeLineText_ = nullptr;
};

} // namespace r13
