// The desktop at a scale factor of 2 (its own ctest entries, "scale2."): pictures are drawn
// sharp, not stretched. Varnel's banner comes from its twin at twice the size, which the
// build draws beside banner.tif; a box's icon is drawn from the style at the screen's pixel
// ratio.

#include "desktop/DesktopHarness.h"
#include "desktop/UserAreaWidget.h"
#include "varnel/VarnelFixture.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace r13::test {
namespace {

// The staged Varnel's res folder, where the build drew banner@2x.tif.
QString stagedTwin()
{
    const QString module = QString::fromStdString(varnelModule());
    return module.left(module.lastIndexOf('/')) + QStringLiteral("/res/banner@2x.tif");
}

// The share of pixels of `a` and `b` (of one size) that differ more than a trace.
double differing(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue()) >
                24)
                ++count;
        }
    }
    return static_cast<double>(count) / (a.width() * a.height());
}

TEST(DesktopScale2, TheBannerIsDrawnFromItsTwinAtTwiceTheSize)
{
    ASSERT_TRUE(QFile::exists(stagedTwin())) << stagedTwin().toStdString();
    TestTree tree;
    DesktopHarness desktop(tree, QStringLiteral("en"), [](const NativePath& varnel) {
        ASSERT_TRUE(QFile::copy(stagedTwin(),
                                QString::fromStdString(joinPath(varnel, "res/banner@2x.tif"))));
    });
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    UserAreaWidget* banner = window->userArea(IDC_BANNER);
    ASSERT_NE(banner, nullptr);
    ASSERT_EQ(banner->devicePixelRatioF(), 2.0);
    ASSERT_EQ(banner->size(), QSize(480, 80));
    const QImage drawn = banner->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), QSize(960, 160));
    const QImage twin = QImageReader(stagedTwin()).read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(twin.size(), QSize(960, 160));
    // The lettering's edges are the twin's own, not the picture's stretched.
    EXPECT_LT(differing(drawn, twin), 0.005);
    // Varnel's own calls are those of any scale: the whole picture into the whole gadget, in
    // the picture's own size.
    EXPECT_EQ(desktop.host().console().lines().filter("Error").size(), 0);
}

TEST(DesktopScale2, ABoxsIconIsDrawnAtTheScreensPixelRatio)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    ASSERT_NE(desktop.openVarnel(), nullptr);
    desktop.answerNextBox(QMessageBox::No);
    desktop.clickButton(IDC_COMMIT);
    const auto& box = desktop.seenBox();
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.iconPixmap.devicePixelRatio(), 2.0);
    EXPECT_GE(box.iconPixmap.width(), 64) << "the icon's pixels are those of a ratio of 1";
}

} // namespace
} // namespace r13::test
