// How the console panel cuts a line wider than itself, in the console's own font: a path
// from its start, keeping the words before it, its last folders whole, its file name and
// all that follows it; a line without a path at its end; both ends of a line too wide even
// for its file name.

#include "desktop/ConsoleLineCut.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace r13::test {
namespace {

const QString kEllipsis = QString(QChar(0x2026));

QFontMetrics consoleMetrics()
{
    return QFontMetrics(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

struct PathCase {
    const char* name;
    QString line;
    QString cut;  // the line as it reads in exactly its own width
    QString less; // in one pixel less: a folder fewer
};

TEST(DesktopConsoleLineCut, APathIsCutFromItsStartKeepingItsLastFoldersAndWhatFollows)
{
    const PathCase cases[] = {
        {"a refused rename keeps its reason",
         "r13host: rename refused: /opt/t/trees/ref1/user/plugins/Kit 1/inner/Tool.cdl64 (to "
         "Tool.cdl64_DEACT: File exists)",
         "r13host: rename refused: " + kEllipsis +
             "/plugins/Kit 1/inner/Tool.cdl64 (to Tool.cdl64_DEACT: File exists)",
         "r13host: rename refused: " + kEllipsis +
             "/Kit 1/inner/Tool.cdl64 (to Tool.cdl64_DEACT: File exists)"},
        {"a refused command keeps its reason before the path",
         "r13host: command 1027318 (Varnel) refused: the ID is already registered by "
         "/opt/host/startup/plugins/Varnel/Varnel.cdl64",
         "r13host: command 1027318 (Varnel) refused: the ID is already registered by " + kEllipsis +
             "/plugins/Varnel/Varnel.cdl64",
         "r13host: command 1027318 (Varnel) refused: the ID is already registered by " + kEllipsis +
             "/Varnel/Varnel.cdl64"},
        {"a load report line keeps its detail; a folder's spaces stay in the path",
         "r13host: loaded: /opt/r13/tree/user/plugins/Light Rig/LightRig.cdl64 (0.08 ms)",
         "r13host: loaded: " + kEllipsis + "/plugins/Light Rig/LightRig.cdl64 (0.08 ms)",
         "r13host: loaded: " + kEllipsis + "/Light Rig/LightRig.cdl64 (0.08 ms)"},
        {"the path ends at a colon",
         "r13host: the remembered places of dialogs could not be saved, /home/u/.r13/prefs/"
         "r13host.ini: No space left on device",
         "r13host: the remembered places of dialogs could not be saved, " + kEllipsis +
             "/prefs/r13host.ini: No space left on device",
         "r13host: the remembered places of dialogs could not be saved, " + kEllipsis +
             "/r13host.ini: No space left on device"},
    };
    const QFontMetrics metrics = consoleMetrics();
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cutConsoleLine(c.line, metrics, metrics.horizontalAdvance(c.line)), c.line)
            << "a line that fits is not cut";
        const int width = metrics.horizontalAdvance(c.cut);
        EXPECT_EQ(cutConsoleLine(c.line, metrics, width), c.cut);
        EXPECT_EQ(cutConsoleLine(c.line, metrics, width - 1), c.less);
    }
}

TEST(DesktopConsoleLineCut, ALineWithoutAPathKeepsItsStart)
{
    const QString line = QStringLiteral("Hello: a module's own line, with no path in it, that "
                                        "runs on well past the panel's edge");
    const QFontMetrics metrics = consoleMetrics();
    const int width = metrics.horizontalAdvance(line.left(30));
    const QString cut = cutConsoleLine(line, metrics, width);
    EXPECT_LE(metrics.horizontalAdvance(cut), width);
    EXPECT_TRUE(cut.startsWith(QLatin1String("Hello: a module"))) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(kEllipsis)) << cut.toStdString();
}

// Too narrow for the words around the path and its file name: the line's start (what
// happened) and its end (the reason) stay in sight.
TEST(DesktopConsoleLineCut, ALineTooWideEvenForItsFileNameKeepsBothEnds)
{
    const QString line = QStringLiteral("r13host: rename refused: /opt/t/user/plugins/Kit 1/"
                                        "Tool.cdl64 (to Tool.cdl64_DEACT: File exists)");
    const QFontMetrics metrics = consoleMetrics();
    for (const int characters : {40, 25, 12}) {
        SCOPED_TRACE(characters);
        const int width = metrics.horizontalAdvance(line.left(characters));
        const QString cut = cutConsoleLine(line, metrics, width);
        EXPECT_LE(metrics.horizontalAdvance(cut), width) << cut.toStdString();
        EXPECT_TRUE(cut.startsWith(QLatin1String("r13"))) << cut.toStdString();
        EXPECT_TRUE(cut.endsWith(QLatin1String("s)"))) << cut.toStdString();
    }
}

} // namespace
} // namespace r13::test
