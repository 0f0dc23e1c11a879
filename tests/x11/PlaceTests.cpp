// Places kept whole, under a real window manager: a dialog closed and opened again stands
// where it stood, to the pixel, however often; one left maximised opens maximised, and keeps
// its normal place beneath however often it opens so; the host's own window keeps its place
// and size across starts.
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

namespace r13::test {
namespace {

class RealXPlaces : public RealDesktop {
protected:
    bool maximised(WindowId window)
    {
        const QString state =
            session().run("xprop", {"-id", QString::number(window), "_NET_WM_STATE"}, true);
        return state.contains("_NET_WM_STATE_MAXIMIZED_HORZ") &&
               state.contains("_NET_WM_STATE_MAXIMIZED_VERT");
    }
    void closeDialog()
    {
        const WindowId shown = dialog();
        keysIn(shown, {"Escape"});
        ASSERT_TRUE(waitForGone(shown));
        ASSERT_TRUE(waitForStillWindows());
    }
    void moveTo(WindowId window, QPoint where, QSize size)
    {
        session().run("xdotool", {"windowsize", QString::number(window),
                                  QString::number(size.width()), QString::number(size.height())});
        session().run("xdotool", {"windowmove", QString::number(window), QString::number(where.x()),
                                  QString::number(where.y())});
        ASSERT_TRUE(session().windowManagerCaughtUp());
        ASSERT_TRUE(waitForStillWindows());
    }
    // A double click on the window's title bar, which openbox answers by maximising it.
    void doubleClickTitle(WindowId window)
    {
        const QRect shown = session().geometry(window);
        const QPoint title(shown.center().x(), shown.top() - 8);
        session().run("xdotool",
                      {"mousemove", QString::number(title.x()), QString::number(title.y()), "click",
                       "--repeat", "2", "--delay", "80", "1"});
        ASSERT_TRUE(session().windowManagerCaughtUp());
    }
};

TEST_F(RealXPlaces, ADialogReopensWhereItWasLeftToThePixel)
{
    ASSERT_TRUE(startDesktop());
    ASSERT_NE(openVarnelByMouse(), 0u);
    moveTo(dialog(), {500, 100}, {640, 560});
    const QRect left = session().geometry(dialog());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        closeDialog();
        ASSERT_NE(openVarnelByMouse(), 0u);
        EXPECT_EQ(session().geometry(dialog()), left)
            << "left at " << left.x() << "," << left.y() << ", opened at "
            << session().geometry(dialog()).x() << "," << session().geometry(dialog()).y();
    }
}

TEST_F(RealXPlaces, AMaximisedDialogReopensMaximisedAndThenAsItWas)
{
    ASSERT_TRUE(startDesktop());
    ASSERT_NE(openVarnelByMouse(), 0u);
    moveTo(dialog(), {300, 120}, {640, 560});
    const QRect normal = session().geometry(dialog());
    doubleClickTitle(dialog());
    ASSERT_TRUE(waitUntil([&] { return maximised(dialog()); })) << "openbox did not maximise it";
    ASSERT_TRUE(waitForStillWindows());
    closeDialog();
    ASSERT_NE(openVarnelByMouse(), 0u);
    EXPECT_TRUE(waitUntil([&] { return maximised(dialog()); })) << "reopened not maximised";
    keptScreenshot("reopened-maximised");
    // Its normal place is kept beneath: made normal again, it stands where it stood.
    doubleClickTitle(dialog());
    ASSERT_TRUE(waitUntil([&] { return !maximised(dialog()); }));
    ASSERT_TRUE(waitForStillWindows());
    EXPECT_EQ(session().geometry(dialog()), normal);
}

// Left maximised, then opened and closed again and again without being made normal: the
// normal place kept beneath stays the one the user left, not a frame's height higher at
// each round.
TEST_F(RealXPlaces, AMaximisedDialogKeepsItsNormalPlaceOverManyRounds)
{
    ASSERT_TRUE(startDesktop());
    ASSERT_NE(openVarnelByMouse(), 0u);
    moveTo(dialog(), {300, 120}, {640, 560});
    const QRect normal = session().geometry(dialog());
    keptScreenshot("normal-before");
    doubleClickTitle(dialog());
    ASSERT_TRUE(waitUntil([&] { return maximised(dialog()); })) << "openbox did not maximise it";
    ASSERT_TRUE(waitForStillWindows());
    closeDialog();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(openVarnelByMouse(), 0u);
        ASSERT_TRUE(waitUntil([&] { return maximised(dialog()); })) << "reopened not maximised";
        ASSERT_TRUE(waitForStillWindows());
        closeDialog();
    }
    ASSERT_NE(openVarnelByMouse(), 0u);
    ASSERT_TRUE(waitUntil([&] { return maximised(dialog()); })) << "reopened not maximised";
    doubleClickTitle(dialog());
    ASSERT_TRUE(waitUntil([&] { return !maximised(dialog()); }));
    ASSERT_TRUE(waitForStillWindows());
    keptScreenshot("normal-after-rounds");
    const QRect shown = session().geometry(dialog());
    EXPECT_EQ(shown, normal) << "left at " << normal.x() << "," << normal.y() << ", made normal at "
                             << shown.x() << "," << shown.y();
}

TEST_F(RealXPlaces, TheHostWindowKeepsItsPlaceAndSizeAcrossStarts)
{
    ASSERT_TRUE(startDesktop());
    moveTo(hostWindow(), {150, 90}, {800, 500});
    const QRect before = session().geometry(hostWindow());
    // Varnel's Restart Host: the host ends and starts again, with a new window.
    ASSERT_NE(openVarnelByMouse(), 0u);
    clickGadget("IDC_RESTART");
    const WindowId box = waitForBox();
    ASSERT_NE(box, 0u);
    keysIn(box, {"y"});
    ASSERT_TRUE(host().waitForLine("Varnel successfully loaded.", 2));
    // The process is the same (the host starts again in place), its window a new one, which
    // may have the old one's id.
    WindowId started = 0;
    ASSERT_TRUE(waitUntil([&] {
        started = session().findClient(QStringLiteral("r13host"));
        return started != 0;
    }));
    ASSERT_TRUE(waitForStillWindows());
    EXPECT_EQ(session().geometry(started), before);
}

} // namespace
} // namespace r13::test
