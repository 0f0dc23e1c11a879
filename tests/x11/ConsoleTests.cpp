// The host's console as a person reads it: lines about neighbouring files, too wide for the
// panel, tell their files apart (the path is cut from its start, keeping its last folders,
// its file name and what follows it), and a double click on a line shows it whole, in a
// window of its own over the host's window, without hovering for a tooltip.
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <utility>
#include <vector>

namespace r13::test {
namespace {

// Two plug-in folders whose renames are refused (the deactivated name is taken already).
// The lines about them differ only in the folder's name, far from the line's end: cut in
// its middle, each line would read the same.
const QStringList kRefused = {"Refused Kit 1", "Refused Kit 2"};
const QString kInner = QStringLiteral("inner folder/T.cdl64");

bool makeRefusedFolders(const QString& plugins)
{
    for (const QString& folder : kRefused) {
        const QString module = plugins + '/' + folder + '/' + kInner;
        QDir().mkpath(QFileInfo(module).path());
        for (const QString& file : {module, module + "_DEACT"}) {
            QFile made(file);
            if (!made.open(QIODevice::WriteOnly)) {
                ADD_FAILURE() << "cannot make " << file.toStdString();
                return false;
            }
        }
    }
    return true;
}

// The rows of text the screen shows within `area`, top to bottom: bands of rows of pixels
// that hold a dark pixel, each as its first and last row of pixels.
std::vector<std::pair<int, int>> textBands(const QImage& screen, const QRect& area)
{
    std::vector<std::pair<int, int>> bands;
    int top = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        bool dark = false;
        for (int x = area.left(); y <= area.bottom() && x <= area.right() && !dark; ++x)
            dark = qGray(screen.pixel(x, y)) < 110;
        if (dark && top < 0)
            top = y;
        else if (!dark && top >= 0) {
            bands.emplace_back(top, y - 1);
            top = -1;
        }
    }
    return bands;
}

class RealXConsole : public RealDesktop {};

TEST_F(RealXConsole, LinesAboutNeighbouringFilesTellThemApartAndShowWhole)
{
    ASSERT_TRUE(startDesktop({}, [&] { return makeRefusedFolders(userPlugins()); },
                             {QStringLiteral("Varnel")}));
    ASSERT_NE(openVarnelByMouse(), 0u);
    // The two folders come last in the active list, after PyTools (row 4).
    clickRow("IDC_ACTIVE_LIST", 4);
    keysIn(dialog(), {"Down", "shift+Down"});
    clickGadget("IDC_DEACTIVATE_SELECTED");
    clickGadget("IDC_COMMIT");
    const WindowId box = waitForBox();
    ASSERT_NE(box, 0u);
    clickBoxButton(box, QMessageBox::Yes);
    ASSERT_TRUE(waitForGone(box));
    auto refusedLines = [&] {
        QStringList lines;
        for (const QString& line : host().console()) {
            if (line.startsWith(QLatin1String("r13host: rename refused: ")))
                lines << line;
        }
        return lines;
    };
    ASSERT_TRUE(waitUntil([&] { return refusedLines().size() == kRefused.size(); }))
        << host().console().join('\n').toStdString();
    // The dialog closed, the console is in sight whole.
    clickGadget("IDC_CLOSE");
    ASSERT_TRUE(waitForGone(dialog()));
    ASSERT_TRUE(waitForStillWindows());
    const QString shot = keptScreenshot("refused-lines");
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());

    // The console's rows, as the screen shows them: the last lines printed are the last
    // bands of text above the status line, one band for each line that is not empty.
    const QRect shown = session().geometry(hostWindow());
    const QRect console(shown.left() + 2, shown.top(), shown.width() - 24,
                        shown.height() - twin().statusLineHeight() - 2);
    const std::vector<std::pair<int, int>> bands = textBands(screen, console);
    const QStringList lines = host().console();
    const qsizetype firstRefused = lines.indexOf(refusedLines().front());
    qsizetype after = 0;
    for (qsizetype i = firstRefused; i < lines.size(); ++i)
        after += lines[i].isEmpty() ? 0 : 1;
    ASSERT_GE(bands.size(), static_cast<size_t>(after)) << shot.toStdString();
    const auto first = bands[bands.size() - static_cast<size_t>(after)];
    const auto second = bands[bands.size() - static_cast<size_t>(after) + 1];
    const int height = std::max(first.second - first.first, second.second - second.first) + 1;
    const QImage one = screen.copy(console.left(), first.first, console.width(), height);
    const QImage two = screen.copy(console.left(), second.first, console.width(), height);
    EXPECT_TRUE(one != two) << "the lines about \"" << kRefused[0].toStdString() << "\" and \""
                            << kRefused[1].toStdString() << "\" read alike (see "
                            << shot.toStdString() << ")";

    // A double click on the first shows it whole, in a window over the host's.
    const QPoint onRow(shown.left() + shown.width() / 3, (first.first + first.second) / 2);
    session().run("xdotool", {"mousemove", QString::number(onRow.x()), QString::number(onRow.y()),
                              "click", "--repeat", "2", "--delay", "80", "1"});
    const WindowId whole = waitForWindow(QStringLiteral("Console Line"), {hostWindow()});
    ASSERT_NE(whole, 0u) << "a double click on a line showed it nowhere";
    ASSERT_TRUE(waitForActive(whole));
    ASSERT_TRUE(waitForStillWindows());
    keptScreenshot("whole-line");
    EXPECT_TRUE(stackedAbove(whole, hostWindow())) << describeStacking().toStdString();
    keysIn(whole, {"Escape"});
    EXPECT_TRUE(waitForGone(whole)) << "Escape left the line's window open";
}

} // namespace
} // namespace r13::test
