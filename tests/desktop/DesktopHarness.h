#pragma once
// Varnel in the real host core with the desktop front-end, in the test's own process: the
// host's window and the dialog's window exist and are shown (off screen), so tests click
// the real buttons, rows and menu entries and read real pixels.

#include "core/host/Host.h"
#include "desktop/DesktopFrontEnd.h"
#include "desktop/DesktopTranslations.h"
#include "desktop/DialogWindow.h"
#include "desktop/MainWindow.h"
#include "support/TestTree.h"

#include <QMessageBox>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QListView;
class QWindow;

namespace r13::test {

class DesktopHarness {
public:
    // Installs Varnel into the tree; starts the host in `language` (with the desktop's
    // translations, as r13host does) and shows its window. `prepare` runs on Varnel's
    // installed folder before the host starts, for a test that changes its files.
    explicit DesktopHarness(
        TestTree& tree, const QString& language = QStringLiteral("en"),
        const std::function<void(const NativePath& varnelFolder)>& prepare = {});
    ~DesktopHarness();

    Host& host() { return *host_; }
    DesktopFrontEnd& frontEnd() { return frontEnd_; }
    MainWindow& window() { return *window_; }
    // Files the host handed to the desktop's opener.
    const std::vector<NativePath>& opened() const { return opened_; }
    // The recording opener takes every file, unless told to fail: at once (nothing to open
    // it with), or later (the opener ran and gave up).
    enum class OpenerFails { Never, AtOnce, Later };
    void setOpenerFails(OpenerFails fails) { openerFails_ = fails; }

    // The entry of the host's Plugins menu with this text, or null. Here and in menuEntry
    // the "&" of a mnemonic does not count: "&Close" finds "Close" and the other way round.
    QAction* pluginsEntry(const QString& text) const;
    // Opens Varnel through its Plugins entry; its window, shown and laid out, or null.
    DialogWindow* openVarnel();
    DialogWindow* top() const { return frontEnd_.topWindow(); }

    // The texts of a list view's rows as the view shows them.
    QStringList shownRows(int32_t gadget) const;
    // Clicks a row as a user does, with the keyboard modifiers held.
    void clickRow(int32_t gadget, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickButton(int32_t gadget);
    // The action of the dialog's menu bar with this text, anywhere in its menus, or null.
    QAction* menuEntry(const QString& text) const;

    // The next message box the host shows is answered with `button` once it is open; its
    // text and icon are kept.
    struct SeenBox {
        bool shown = false;
        QString text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QPixmap iconPixmap;                 // the icon as drawn, at its pixel ratio
        bool overDialog = false;            // its parent is the open dialog's window
        bool busyCursor = false;            // the wait cursor was shown while the box waited
        QStringList buttons;                // the texts of its buttons, in the box's order
        QWindow* transientParent = nullptr; // the window the window manager keeps it above
        bool focusedAfterMeanwhile = false; // it had the focus after `meanwhile` ran
    };
    // `meanwhile` runs while the box waits, before it is answered (a click elsewhere).
    void answerNextBox(QMessageBox::StandardButton button, std::function<void()> meanwhile = {});
    const SeenBox& seenBox() const { return *seenBox_; }

    // Lets queued layouts, paints and deletions happen.
    static void settle();

private:
    TestTree& tree_;
    std::unique_ptr<DesktopTranslations> translations_;
    std::vector<NativePath> opened_;
    OpenerFails openerFails_ = OpenerFails::Never;
    DesktopFrontEnd frontEnd_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<MainWindow> window_;
    std::shared_ptr<SeenBox> seenBox_ = std::make_shared<SeenBox>();
};

} // namespace r13::test
