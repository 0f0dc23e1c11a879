#pragma once
// r13host's own window: the Plugins menu with every registered command, the console with
// every line the host and its modules printed (the load report first), and Help.

#include <QMainWindow>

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
    QPlainTextEdit* console() const { return console_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showAbout();

    Host& host_;
    QMenu* pluginsMenu_ = nullptr;
    QPlainTextEdit* console_ = nullptr;
    int listener_ = 0;
};

} // namespace r13
