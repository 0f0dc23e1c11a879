#pragma once
// A real X session of the test's own: Xvfb on a free display, with the openbox window
// manager on it, and the X tools a test reads it with and types into it with (xprop,
// xwininfo, xdotool). Every process it starts ends with it, and with the test's process
// should that die first.

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace r13::test {

using WindowId = unsigned long;

class XSession {
public:
    // Starts Xvfb and openbox; `folder` holds their files (the window manager's settings,
    // the runtime folder). Check started() before using the session.
    explicit XSession(const QString& folder);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool started() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString display() const { return display_; }
    // The environment a program on this display runs with.
    QProcessEnvironment environment() const;

    // Runs an X tool on the display to its end; its standard output. A failed run is a
    // test failure naming the command.
    QString run(const QString& program, const QStringList& arguments, bool mayFail = false) const;

    // The windows the window manager manages, oldest first; and in stacking order, the
    // bottom one first.
    std::vector<WindowId> clients() const;
    std::vector<WindowId> stacking() const;
    WindowId activeWindow() const;
    QString title(WindowId window) const;
    // The window's area on the screen, without the frame the window manager adds.
    QRect geometry(WindowId window) const;
    // The window this one is transient for (0 when none), as the window manager reads it.
    WindowId transientFor(WindowId window) const;
    // Shown menus of process `pid` (pop-up windows the window manager does not manage, but
    // for tooltips).
    std::vector<WindowId> shownMenus(qint64 pid) const;

    // A managed window titled exactly `title`, that is not in `besides`; 0 when none.
    WindowId findClient(const QString& title, const std::vector<WindowId>& besides = {}) const;

    // A person's input through the XTest extension: the pointer moved to a point of the
    // screen and the left button clicked, with modifier keys (xdotool names: ctrl, shift)
    // held down meanwhile; keys pressed in turn (xdotool names: "Return", "ctrl+a").
    void click(QPoint onScreen, const QStringList& modifiers = {}) const;
    void keys(const QStringList& keys) const;

    // Returns once the window manager has handled every input sent before; false when it
    // does not answer.
    bool windowManagerCaughtUp();

    // The time of the last input the client of `window` has handled (_NET_WM_USER_TIME, which
    // Qt sets as it handles a key or a button); 0 before the first.
    unsigned long userTime(WindowId window) const;

    // A PNG of the whole screen; false (a test failure) when none could be taken.
    bool screenshot(const QString& file) const;

private:
    void start(const QString& folder);
    int desktops() const;

    QString error_;
    QString display_;
    QString runtimeFolder_;
    QString configFolder_;
    int desktops_ = 0;          // the window manager's count of desktops
    bool desktopAdded_ = false; // by windowManagerCaughtUp(), which adds one and takes it again
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
};

// Makes a process end when the test's process does (a crash or abort included).
void endWithTheTest(QProcess& process);

} // namespace r13::test
