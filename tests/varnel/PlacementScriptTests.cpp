// Where Varnel's dialog opens in the r13host executable: at the place kept in the host's
// settings file, before and after a real restart of the host (which keeps it again while the
// dialog is open). The dialog's screenshot has the window's size.

#include "support/HostRun.h"
#include "varnel/VarnelFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

#include <gtest/gtest.h>

namespace r13::test {
namespace {

TEST(VarnelPlacementScript, TheDialogOpensAtItsKeptSizeBeforeAndAfterARestart)
{
    TestTree tree;
    installVarnel(tree);
    const QString user = QFile::decodeName(QByteArray::fromStdString(tree.user()));
    const QString settingsFile = user + "/prefs/r13host.ini";
    const QString key = QStringLiteral("dialogs/%1").arg(kVarnelId);
    const QRect kept(40, 30, 610, 470);
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(key, kept);
    }
    const QString shots = QFile::decodeName(QByteArray::fromStdString(tree.startup()));
    const HostRun run = runHostOn(FrontEndKind::Desktop, tree,
                                  "command 1027318\n"
                                  "screenshot before.png\n"
                                  "restart\n"
                                  "command 1027318\n"
                                  "screenshot after.png\n"
                                  "quit\n",
                                  {}, shots);
    ASSERT_EQ(run.exitCode, 0) << (run.out + run.err).toStdString();
    ASSERT_TRUE(run.out.contains("r13host: restarting")) << run.out.toStdString();

    for (const char* shot : {"before.png", "after.png"}) {
        SCOPED_TRACE(shot);
        const QImage image(QDir(shots).filePath(shot));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), kept.size());
    }
    // Kept again at the end, where it was.
    const QSettings settings(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(settings.value(key).toRect(), kept);
}

} // namespace
} // namespace r13::test
