// A long commit on a real X server, as a person lives through it: the host's status line
// says how far the commit has come, growing while it runs, in the host's language; a click
// on a dialog's button made meanwhile does nothing, not even once the commit is over; and
// the line is clear again afterwards. The screenshots are kept for a person to read them.
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <ostream>

namespace r13::test {
namespace {

// Enough folders of one module file each that the commit runs for seconds, not so many
// that making them takes long.
constexpr int kLeanFolders = 100000;

QString leanFolder(int index)
{
    return QStringLiteral("Lean %1").arg(index, 6, 10, QLatin1Char('0'));
}

// A folder's module file, relative to the writable plug-in root.
QString leanModule(int index)
{
    return leanFolder(index) + QStringLiteral("/Lean%1.cdl64").arg(index);
}

bool makeLeanFolders(const QString& plugins)
{
    for (int index = 0; index < kLeanFolders; ++index) {
        const QString folder = plugins + '/' + leanFolder(index);
        QFile module(plugins + '/' + leanModule(index));
        if (!QDir().mkdir(folder) || !module.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "cannot make " << folder.toStdString();
            return false;
        }
    }
    return true;
}

struct ProgressCase {
    const char* name;
    QString language; // empty: English
};

void PrintTo(const ProgressCase& value, std::ostream* out)
{
    *out << value.name;
}

class RealXProgress : public RealDesktop, public ::testing::WithParamInterface<ProgressCase> {
protected:
    // The host's status line as the screen shows it now; the screenshot is kept as `name`.
    QImage statusLine(const QString& name)
    {
        return QImage(keptScreenshot(name)).copy(statusLineOnScreen());
    }
};

TEST_P(RealXProgress, ALongCommitCountsInTheStatusLineAndTakesNoClickMeanwhile)
{
    ASSERT_TRUE(startDesktop(GetParam().language, [&] { return makeLeanFolders(userPlugins()); },
                             {QStringLiteral("Varnel")}));
    ASSERT_NE(openVarnelByMouse(), 0u);
    // The dialog opens over the middle of the host's window; moved aside by its frame, it
    // leaves the status line in sight, as a person who wants to read it does.
    const QRect line = statusLineOnScreen();
    session().run("xdotool", {"windowmove", QString::number(dialog()), "0", "0"});
    ASSERT_TRUE(waitUntil([&] { return !session().geometry(dialog()).intersects(line); }))
        << "the dialog still covers the status line";
    ASSERT_TRUE(waitForStillWindows());

    clickRow("IDC_ACTIVE_LIST", 0);
    keysIn(dialog(), {"ctrl+a"});
    ASSERT_TRUE(hostCaughtUp(kStartTimeoutMs));
    clickGadget("IDC_DEACTIVATE_SELECTED");
    ASSERT_TRUE(hostCaughtUp(kStartTimeoutMs));
    const QImage clear = statusLine("before");

    clickGadget("IDC_COMMIT");
    const WindowId box = waitForBox();
    ASSERT_NE(box, 0u);
    clickBoxButton(box, QMessageBox::Yes);

    // The count appears once the commit has run for a second.
    QImage first;
    ASSERT_TRUE(waitUntil([&] { return (first = statusLine("first")) != clear; }, 30000))
        << "the status line showed nothing during the commit";
    // A click on Close while the commit runs: the dialog must not close, now or later.
    clickGadget("IDC_CLOSE");
    // The next change of the line: a higher count while the commit still runs, which also
    // shows that the click came before its end.
    QImage second;
    ASSERT_TRUE(waitUntil([&] { return (second = statusLine("second")) != first; }, 30000));
    EXPECT_NE(second, clear) << "the commit ended before a second count was seen";

    EXPECT_TRUE(waitUntil([&] { return statusLine("after") == clear; }, 60000))
        << "the status line is not clear after the commit";
    ASSERT_TRUE(hostCaughtUp(kStartTimeoutMs));
    ASSERT_TRUE(waitForStillWindows());
    const std::vector<WindowId> clients = session().clients();
    EXPECT_NE(std::find(clients.begin(), clients.end(), dialog()), clients.end())
        << "the click on Close made during the commit closed the dialog afterwards";
    for (const int index : {0, kLeanFolders / 2, kLeanFolders - 1})
        EXPECT_TRUE(exists("user/plugins/" + leanModule(index) + "_DEACT")) << index;
}

INSTANTIATE_TEST_SUITE_P(RealX, RealXProgress,
                         ::testing::Values(ProgressCase{"English", {}},
                                           ProgressCase{"German", QStringLiteral("de")}),
                         [](const ::testing::TestParamInfo<ProgressCase>& instance) {
                             return instance.param.name;
                         });

} // namespace
} // namespace r13::test
