// Windows of their own kind, as the window manager shows them: a box offers neither minimise
// nor maximise; minimising Varnel's dialog leaves the host's window where it is (without a
// task bar, a minimised host leaves a black screen), and the host's Plugins menu brings it
// back; the dialog stays above the host's window whatever the user clicks there; every
// window carries an icon, the host's own and, on a plug-in's dialog, the one its command
// registered.
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

namespace r13::test {
namespace {

class RealXWindowKinds : public RealDesktop {
protected:
    QString property(WindowId window, const char* name)
    {
        return session().run("xprop", {"-id", QString::number(window), name}, true);
    }
    bool minimised(WindowId window)
    {
        return property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN");
    }
    // The sizes of the icons a window carries ("32 x 32", ...), as xprop prints them.
    QStringList iconSizes(WindowId window)
    {
        QStringList sizes;
        for (const QString& line : property(window, "_NET_WM_ICON").split('\n')) {
            const qsizetype at = line.indexOf(QLatin1String("Icon ("));
            if (at >= 0)
                sizes << line.mid(at + 6, line.indexOf(')', at) - at - 6);
        }
        return sizes;
    }
};

TEST_F(RealXWindowKinds, MinimisingTheDialogLeavesTheHostWindowAsItIs)
{
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByMouse();
    ASSERT_NE(dialog, 0u);
    session().run("xdotool", {"windowminimize", QString::number(dialog)});
    EXPECT_TRUE(waitUntil([&] { return minimised(dialog); })) << "the dialog was not minimised";
    ASSERT_TRUE(waitForStillWindows());
    EXPECT_FALSE(minimised(hostWindow())) << "the host's window went with the dialog";
    keptScreenshot("dialog-minimised");

    // Brought back, it is over the host's window again.
    session().run("xdotool", {"windowactivate", QString::number(dialog)});
    EXPECT_TRUE(waitUntil([&] { return !minimised(dialog); }));
    ASSERT_TRUE(waitForStillWindows());
    EXPECT_TRUE(stackedAbove(dialog, hostWindow())) << describeStacking().toStdString();
}

// Without a task bar, the host's menu is where a person looks for a dialog they minimised:
// choosing it there, by the pointer or by the keyboard, brings it back in front.
TEST_F(RealXWindowKinds, AMinimisedDialogComesBackThroughThePluginsMenu)
{
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByMouse();
    ASSERT_NE(dialog, 0u);
    for (const bool byKeyboard : {false, true}) {
        SCOPED_TRACE(byKeyboard ? "by the keyboard" : "by the pointer");
        session().run("xdotool", {"windowminimize", QString::number(dialog)});
        ASSERT_TRUE(waitUntil([&] { return minimised(dialog); })) << "the dialog was not minimised";
        ASSERT_TRUE(waitForStillWindows());
        keptScreenshot(byKeyboard ? "minimised-before-keys" : "minimised-before-click");
        // The host's window is the one left to click or type in.
        clickIn(hostWindow(), hostPointBesides({dialog}));
        ASSERT_TRUE(waitForActive(hostWindow()));
        ASSERT_TRUE(byKeyboard ? chooseVarnelByKeyboard() : chooseVarnelByMouse());
        EXPECT_TRUE(waitUntil([&] { return !minimised(dialog); }))
            << "the dialog stayed minimised: " << property(dialog, "_NET_WM_STATE").toStdString();
        ASSERT_TRUE(waitForStillWindows());
        keptScreenshot(byKeyboard ? "restored-by-keys" : "restored-by-click");
        EXPECT_EQ(session().activeWindow(), dialog)
            << "active: " << session().title(session().activeWindow()).toStdString();
        EXPECT_TRUE(stackedAbove(dialog, hostWindow())) << describeStacking().toStdString();
        if (HasFailure())
            return;
    }
}

// A click on the host's window (its console, its menu bar) makes it the active window, but
// leaves the dialog above it: a dialog behind its host is a dialog lost.
TEST_F(RealXWindowKinds, TheDialogStaysAboveTheHostWindowWhenTheHostIsClicked)
{
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByMouse();
    ASSERT_NE(dialog, 0u);
    keptScreenshot("opened");
    clickIn(hostWindow(), hostPointBesides({dialog}));
    ASSERT_TRUE(waitForActive(hostWindow()));
    ASSERT_TRUE(waitForStillWindows());
    keptScreenshot("host-console-clicked");
    EXPECT_TRUE(stackedAbove(dialog, hostWindow()))
        << "after a click on the host's console: " << describeStacking().toStdString()
        << "; the dialog is transient for \""
        << session().title(session().transientFor(dialog)).toStdString() << "\" ("
        << property(dialog, "WM_TRANSIENT_FOR").toStdString() << ")";
    // The host's title bar, as a person drags or raises a window by it.
    const QRect host = session().geometry(hostWindow());
    session().click({host.left() + 40, host.top() - 8});
    ASSERT_TRUE(waitForStillWindows());
    EXPECT_TRUE(stackedAbove(dialog, hostWindow()))
        << "after a click on the host's title bar: " << describeStacking().toStdString();
    // Minimising the dialog still leaves the host's window as it is.
    session().run("xdotool", {"windowminimize", QString::number(dialog)});
    EXPECT_TRUE(waitUntil([&] { return minimised(dialog); })) << "the dialog was not minimised";
    ASSERT_TRUE(waitForStillWindows());
    EXPECT_FALSE(minimised(hostWindow())) << "the host's window went with the dialog";
}

// The box asks the window manager for a title and a close control alone (its Motif hints:
// no minimise, no maximise); openbox, which offers minimise on every dialog whatever the
// hints, gets it back at once, with the dialog and the host's window as they were.
TEST_F(RealXWindowKinds, ABoxOffersNeitherMinimiseNorMaximise)
{
    ASSERT_TRUE(startDesktop());
    ASSERT_NE(openVarnelByMouse(), 0u);
    clickGadget("IDC_COMMIT");
    const WindowId box = waitForBox();
    ASSERT_NE(box, 0u);
    // flags, functions, decorations, ...: MWM_FUNC_ALL 1, MINIMIZE 8, MAXIMIZE 16;
    // MWM_DECOR_ALL 1, MINIMIZE 32, MAXIMIZE 64.
    const QString motif = property(box, "_MOTIF_WM_HINTS");
    const QStringList fields = motif.mid(motif.indexOf('=') + 1).split(',');
    ASSERT_GE(fields.size(), 3) << motif.toStdString();
    bool read = false;
    const unsigned functions = fields[1].trimmed().toUInt(&read, 16);
    ASSERT_TRUE(read) << motif.toStdString();
    const unsigned decorations = fields[2].trimmed().toUInt(&read, 16);
    ASSERT_TRUE(read) << motif.toStdString();
    EXPECT_EQ(functions & (1u | 8u | 16u), 0u) << motif.toStdString();
    EXPECT_EQ(decorations & (1u | 32u | 64u), 0u) << motif.toStdString();
    const QString allowed = property(box, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(allowed.contains("_NET_WM_ACTION_CLOSE")) << allowed.toStdString();
    EXPECT_FALSE(allowed.contains("_NET_WM_ACTION_MAXIMIZE")) << allowed.toStdString();
    // The dialog keeps a window's controls.
    const QString dialogAllowed = property(dialog(), "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(dialogAllowed.contains("_NET_WM_ACTION_MINIMIZE")) << dialogAllowed.toStdString();
    keptScreenshot("commit-box");

    session().run("xdotool", {"windowminimize", QString::number(box)});
    ASSERT_TRUE(session().windowManagerCaughtUp());
    EXPECT_TRUE(waitUntil([&] { return !minimised(box) && !minimised(dialog()); }))
        << "the box did not come back";
    ASSERT_TRUE(waitForStillWindows());
    EXPECT_FALSE(minimised(hostWindow()));
    EXPECT_TRUE(stackedAbove(box, dialog())) << describeStacking().toStdString();
    clickBoxButton(box, QMessageBox::No);
    EXPECT_TRUE(waitForGone(box));
}

TEST_F(RealXWindowKinds, EveryWindowCarriesAnIconTheDialogItsCommands)
{
    ASSERT_TRUE(startDesktop());
    const QStringList host = iconSizes(hostWindow());
    EXPECT_TRUE(host.contains("32 x 32")) << host.join(", ").toStdString();
    const WindowId dialog = openVarnelByMouse();
    ASSERT_NE(dialog, 0u);
    // Varnel's command registered res/vrn2.tif, 32 x 32.
    EXPECT_EQ(iconSizes(dialog), QStringList({"32 x 32"}));
    EXPECT_NE(property(dialog, "_NET_WM_ICON"), property(hostWindow(), "_NET_WM_ICON"));
}

} // namespace
} // namespace r13::test
