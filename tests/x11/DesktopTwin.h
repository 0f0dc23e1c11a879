#pragma once
// The same desktop as the one on the X server, built in the test's own process off screen
// from the same classes, the same plug-in tree and the same language: it tells where a
// person finds a menu title, a menu entry, a button, a row or a box's button in a window
// of a given size, as the window's own layout places them. Nothing is clicked here; the
// twin only measures.

#include "core/common/NativePath.h"
#include "core/host/Host.h"
#include "desktop/DesktopFrontEnd.h"
#include "desktop/DesktopTranslations.h"

#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace r13 {
class DialogWindow;
class MainWindow;
} // namespace r13

namespace r13::test {

class DesktopTwin {
public:
    // Starts a host on the tree's start-up and writable folders, in `language`, loading
    // only the modules of `loadOnly` when it names any.
    DesktopTwin(const NativePath& startup, const NativePath& user, const QString& language,
                const QStringList& loadOnly = {});
    ~DesktopTwin();
    DesktopTwin(const DesktopTwin&) = delete;
    DesktopTwin& operator=(const DesktopTwin&) = delete;

    // The host's window: the centre of its Plugins menu title, in the window.
    QPoint pluginsMenuTitle() const;
    // The height of its status line, along its bottom.
    int statusLineHeight() const;
    // The position of the Plugins entry with this text (-1 when none), and its centre in
    // the shown menu.
    int pluginsEntryIndex(const QString& text) const;
    QPoint pluginsEntry(const QString& text) const;

    // Opens Varnel's dialog through its Plugins entry and gives it the size the real one
    // has; false when it did not open.
    bool openVarnel(QSize size);
    // The centre of the gadget with this symbol, and of a row of a list gadget, in the
    // dialog's window.
    QPoint gadget(const char* symbol) const;
    QPoint row(const char* symbol, int row) const;
    // The whole area of that row, in the dialog's window.
    QRect rowArea(const char* symbol, int row) const;
    // How many presses of Tab take the focus from one gadget to another.
    int tabsBetween(const char* from, const char* to) const;

    // Where a question box with this text has `button`, measured from its bottom-right
    // corner (the size of a box follows its text; its buttons keep their place there).
    QPoint boxButtonFromCorner(const QString& text, QMessageBox::StandardButton button);

private:
    QWidget* gadgetWidget(const char* symbol) const;

    // The host's texts in the twin's language, as the real host installs them at start.
    DesktopTranslations translations_;
    DesktopFrontEnd frontEnd_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<MainWindow> window_;
    DialogWindow* dialog_ = nullptr;
};

} // namespace r13::test
