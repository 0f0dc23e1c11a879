// Where a dialog opens: where the user left it (closed, or still open when the host ended or
// restarted), kept in the host's settings file under the writable start-up folder; and always
// within the screen's available area, however large the remembered or asked size.

#include "desktop/DesktopHarness.h"
#include "varnel/VarnelFixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace r13::test {
namespace {

QString settingsFileOf(const TestTree& tree)
{
    return QFile::decodeName(QByteArray::fromStdString(tree.user())) + "/prefs/r13host.ini";
}

QRect placementOf(const QWidget& window)
{
    return QRect(window.pos(), window.size());
}

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(DesktopPlacement, ADialogOpensWhereTheUserLeftItAgainAndAfterARestart)
{
    const QRect left(60, 40, 620, 450);
    ASSERT_TRUE(availableArea().contains(left)) << "the screen is too small for this test";
    const std::pair<const char*, bool> cases[] = {
        {"closed by its button", true},
        {"still open when the host ended", false},
    };
    for (const auto& [name, closedFirst] : cases) {
        SCOPED_TRACE(name);
        TestTree tree;
        {
            DesktopHarness desktop(tree);
            DialogWindow* window = desktop.openVarnel();
            ASSERT_NE(window, nullptr);
            EXPECT_NE(placementOf(*window), left) << "opened there before it was put there";
            window->resize(left.size());
            window->move(left.topLeft());
            DesktopHarness::settle();
            ASSERT_EQ(placementOf(*window), left);
            if (closedFirst) {
                desktop.clickButton(IDC_CLOSE);
                ASSERT_EQ(desktop.top(), nullptr);
                // Opened again in the same run.
                window = desktop.openVarnel();
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(placementOf(*window), left);
            }
        } // the host ends, as before a restart
        EXPECT_TRUE(QFile::exists(settingsFileOf(tree)));

        DesktopHarness restarted(tree);
        DialogWindow* window = restarted.openVarnel();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(placementOf(*window), left);
    }
}

// Each dialog is kept under its own plug-in ID: another plug-in's placement is not Varnel's.
TEST(DesktopPlacement, APlacementKeptForAnotherPlugInIsNotUsed)
{
    TestTree tree;
    {
        QSettings settings(settingsFileOf(tree), QSettings::IniFormat);
        settings.setValue("dialogs/1000001", QRect(10, 10, 300, 200));
    }
    DesktopHarness desktop(tree);
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->dialog(), nullptr);
    EXPECT_EQ(window->size(), window->dialog()->requestedGeometry.size());
}

// A remembered placement that no longer fits (another screen, a smaller one, a file edited by
// hand) is moved and, if it must, shrunk into the screen's available area.
TEST(DesktopPlacement, ARememberedPlacementThatNoLongerFitsIsFittedIntoTheScreen)
{
    const QRect screen = availableArea();
    struct Case {
        const char* name;
        QRect remembered;
        std::optional<QSize> keptSize; // the size it keeps, when it fits
    };
    const Case cases[] = {
        {"beyond the right and bottom edges",
         QRect(screen.right() + 500, screen.bottom() + 400, 520, 460), QSize(520, 460)},
        {"above and left of the screen", QRect(-2000, -900, 520, 460), QSize(520, 460)},
        {"larger than the screen", QRect(-50, -50, screen.width() * 2, screen.height() * 3),
         std::nullopt},
        {"half off the right edge", QRect(screen.right() - 200, 30, 520, 460), QSize(520, 460)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        {
            QSettings settings(settingsFileOf(tree), QSettings::IniFormat);
            settings.setValue(QStringLiteral("dialogs/%1").arg(kVarnelId), c.remembered);
        }
        DesktopHarness desktop(tree);
        DialogWindow* window = desktop.openVarnel();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(screen.contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        if (c.keptSize)
            EXPECT_EQ(window->size(), *c.keptSize);
        else
            EXPECT_EQ(window->frameGeometry().size(), screen.size());
    }
}

} // namespace
} // namespace r13::test

namespace r13::test {
namespace {

// Run on a screen smaller than the dialog's default size (desktop_tests_small_screen: 1280 x
// 900 pixels at QT_SCALE_FACTOR=2, so 640 x 450): the dialog opens within the screen, with its
// button row in sight.
TEST(DesktopPlacementSmallScreen, TheDialogOpensWithinAScreenSmallerThanItsDefaultSize)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->dialog(), nullptr);
    const QRect screen = availableArea();
    ASSERT_GT(window->dialog()->requestedGeometry.height(), screen.height())
        << "the screen must be smaller than the dialog: run with the small-screen settings";

    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().y() << " + " << window->frameGeometry().height();
    for (const int32_t button : {IDC_COMMIT, IDC_RESTART, IDC_CLOSE}) {
        SCOPED_TRACE(varnelSymbolName(button).toStdString());
        QWidget* widget = window->gadgetWidget(button);
        ASSERT_NE(widget, nullptr);
        const QRect onScreen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        EXPECT_TRUE(screen.contains(onScreen));
        EXPECT_TRUE(widget->isVisible());
    }
}

} // namespace
} // namespace r13::test
