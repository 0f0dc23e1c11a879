#pragma once
// The fixture of the tests on a real X server: a copy of the staged tree in a temporary
// folder, an X session of the test's own (Xvfb and openbox), the staged r13host on it, and
// the desktop's off-screen twin that says where things are. Tests act as a person does,
// through the pointer and the keyboard, and look at the screen, the console and the files.
// When a test fails, its folder (screenshots, the host's console, the X logs) is kept and
// named.

#include "support/TestFolder.h"
#include "x11/DesktopTwin.h"
#include "x11/HostProcess.h"
#include "x11/ListSteps.h"
#include "x11/Wait.h"
#include "x11/XSession.h"

#include "core/files/FileOps.h"

#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace r13::test {

class RealDesktop : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the X session, the host (with --lang when `language` is not empty) and the
    // twin; waits until the host's window is shown. False (with a failure) if any did not.
    // `prepare` adds to the host's tree before it starts; with `loadOnly`, the host and the
    // twin load only the modules named (--load-only).
    bool startDesktop(const QString& language = {}, const std::function<bool()>& prepare = {},
                      const QStringList& loadOnly = {});

    // The folders of the tree the host runs on.
    QString startupPlugins() const { return tree_ + "/startup/plugins"; }
    QString userPlugins() const { return tree_ + "/user/plugins"; }
    // Whether a file below the tree's folder exists, e.g. "user/plugins/Light Rig/LightRig.cdl64".
    bool exists(const QString& relative) const;
    // Whether the file below the tree's folder was deactivated: it is gone, its "_DEACT"
    // name is there.
    bool deactivated(const QString& relative) const
    {
        return !exists(relative) && exists(relative + "_DEACT");
    }

    XSession& session() { return *session_; }
    HostProcess& host() { return *host_; }
    DesktopTwin& twin() { return *twin_; }
    WindowId hostWindow() const { return hostWindow_; }
    WindowId dialog() const { return dialog_; }
    QString dialogTitle() const;

    // Waits for a managed window with this title that is not in `besides`; 0 on time-out,
    // with a failure naming the windows there were.
    WindowId waitForWindow(const QString& title, const std::vector<WindowId>& besides = {},
                           int timeoutMs = kStepTimeoutMs);
    // Waits for a window to be gone from the window manager's list.
    bool waitForGone(WindowId window);
    // Waits until the window manager has made `window` the active window.
    bool waitForActive(WindowId window);
    // Waits for a question box over Varnel's dialog: a new managed window (a box carries the
    // dialog's title or its own).
    WindowId waitForBox();

    // Varnel's dialog through the host's Plugins menu, by pointer or by keyboard; 0 when it
    // did not open. The size the dialog opens at is given to the twin.
    WindowId openVarnelByMouse();
    WindowId openVarnelByKeyboard();
    // Clicks the host's Plugins menu title, then Varnel's entry in the menu that opens; or
    // opens that menu by Alt+P and walks down to the entry and presses Return.
    bool chooseVarnelByMouse();
    bool chooseVarnelByKeyboard();
    // Opens a menu of `window` by the keys `menuKey` (e.g. "alt+p"), then chooses an entry
    // by `entryKey`; false, with a failure naming the key, when either did nothing.
    bool chooseByKeys(WindowId window, const QString& menuKey, const QString& entryKey);

    // A point of the host's console, in the host's window, that none of these windows
    // covers (with their frames), for a click on the host's window itself.
    QPoint hostPointBesides(const std::vector<WindowId>& windows) const;
    // Clicks at a point of a window (in the window's own coordinates).
    void clickIn(WindowId window, QPoint point, const QStringList& modifiers = {});
    void clickGadget(const char* symbol);
    void clickRow(const char* symbol, int row, const QStringList& modifiers = {});
    void clickBoxButton(WindowId box, QMessageBox::StandardButton button);
    // Presses keys in the active window, after waiting for `window` to be it.
    void keysIn(WindowId window, const QStringList& keys);
    // A click on a row of the dialog's active list, or keys pressed in the dialog: the
    // steps of a list that a case gives (ListStep), other than Deactivate and BackToTheList.
    void runListStep(const ListStep& step);
    // Presses Commit and answers Yes in the question box, after a screenshot of it when
    // `screenshotName` is given; false, with a failure, when the box did not come or stayed.
    bool commitAnsweringYes(const QString& screenshotName = {});

    // Takes a screenshot of the whole screen into the test's folder; its path.
    QString screenshot(const QString& name);
    // The same, kept after the test in the build's screenshot folder (for a person to look
    // at what the test cannot read: the words on the screen); its path there.
    QString keptScreenshot(const QString& name);
    // Waits until the window manager and the host have done what they do after an input:
    // the window manager has answered, then the stacking order and the active window stay
    // as they are for a while.
    bool waitForStillWindows();
    // Returns once the host has handled every event sent to it before; false (a failure)
    // when it does not show so in time.
    bool hostCaughtUp(int timeoutMs = kStepTimeoutMs);
    // Where the host's window has its status line, on the screen.
    QRect statusLineOnScreen() const;
    // Windows from the bottom of the stack to its top, named, for failure messages.
    QString describeStacking() const;
    // Whether `above` is higher in the stacking order than `below`.
    bool stackedAbove(WindowId above, WindowId below) const;

private:
    QString folder() const { return pathToText(folder_->path()); }
    bool openMenuByKeys(WindowId window, const QString& menuKey);
    // Varnel's dialog, once it is shown, active and in its place.
    WindowId dialogOpened();

    std::unique_ptr<TestFolder> folder_;
    QString tree_;
    QString language_;
    std::unique_ptr<XSession> session_;
    std::unique_ptr<DesktopTwin> twin_;
    std::unique_ptr<HostProcess> host_;
    WindowId hostWindow_ = 0;
    WindowId dialog_ = 0;
};

} // namespace r13::test
