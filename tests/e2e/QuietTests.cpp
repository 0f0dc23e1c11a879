// A quiet start: r13host prints its own lines and the modules' lines, and none of Qt's
// platform chatter, which tells a user nothing they could act on.

#include "core/console/QtNoiseFilter.h"
#include "support/HostRun.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

TEST(QuietQtNoise, OnlyQtsOwnChatterIsDropped)
{
    struct Case {
        const char* message;
        bool noise;
    };
    const Case cases[] = {
        {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-someone'", true},
        {"This plugin does not support propagateSizeHints()", true},
        {"This plugin does not support raise()", true},
        {"Unable to detect a launcher for 'file:///opt/r13/plugins/Varnel/Varnel.pdf'", true},
        // Qt's warnings a user can act on stay.
        {"QStandardPaths: wrong permissions on runtime directory /tmp/runtime-someone, 0755 "
         "instead of 0700",
         false},
        {"qt.qpa.xcb: could not connect to display :9", false},
        {"This plugin does not support createPlatformOpenGLContext!", false},
        // Lines of the host and of modules, should one ever pass through Qt's handler.
        {"r13host: the desktop could not open /opt/r13/plugins/Varnel/Varnel.pdf", false},
        {"Varnel successfully loaded.", false},
        {"This plugin does not support raise() and more", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isQtNoise(QString::fromUtf8(c.message)), c.noise) << c.message;
}

// The desktop front-end off screen, without a login session's runtime folder, opening a dialog
// (which Qt would have raise and size): every line of the host and its modules is there, and
// none of Qt's chatter.
TEST(QuietStart, TheDesktopPrintsTheHostsLinesAndNoQtChatter)
{
    TestTree tree;
    TestTree::installModule(joinPath(tree.startupPlugins(), "Hello"), helloModule(),
                            helloResources());
    TestTree::installModule(joinPath(tree.userPlugins(), "Probe"), builtModule("dialogprobe"),
                            builtModuleResources("dialogprobe"));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const HostRun run = runHostOn(FrontEndKind::Desktop, tree,
                                  "command 1057200\nexpect title \"Probe dialog\"\nclose\nquit\n");
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);

    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Hello: started.")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("r13host: loaded: ")) << run.out.toStdString();
    const QString all = run.out + run.err;
    for (const char* chatter :
         {"XDG_RUNTIME_DIR", "does not support propagateSizeHints", "does not support raise"})
        EXPECT_FALSE(all.contains(QLatin1String(chatter))) << all.toStdString();
}

} // namespace
} // namespace r13::test
