// Varnel's banner keeps the picture's shape at every size of the dialog: measured in the
// pixels of the whole window, the lettering and switches have the size and proportions they
// have in banner.tif, in the middle of the window, and the rest of the banner row is the
// colour of the picture's edges, from the window's left edge to its right.

#include "desktop/DesktopHarness.h"
#include "desktop/UserAreaWidget.h"
#include "varnel/VarnelFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

namespace r13::test {
namespace {

// The picture's light parts (the lettering and the switches' knobs) stand out from its
// dark ground; their bounding box within `area` of `image`.
QRect lightParts(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 12;
}

TEST(DesktopBanner, KeepsThePicturesShapeAtEverySizeOfTheDialog)
{
    TestTree tree;
    DesktopHarness desktop(tree);
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    auto* banner = qobject_cast<UserAreaWidget*>(window->gadgetWidget(IDC_BANNER));
    ASSERT_NE(banner, nullptr);
    const QImage picture = QImage(QString::fromStdString(joinPath(varnelResources(), "banner.tif")))
                               .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    const QRect pictureParts = lightParts(picture, picture.rect());
    ASSERT_FALSE(pictureParts.isEmpty());
    const QColor edge = picture.pixelColor(0, picture.height() / 2);
    ASSERT_TRUE(near(edge, picture.pixelColor(picture.width() - 1, 0)))
        << "the picture's edges are one colour";

    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const std::pair<const char*, QSize> sizes[] = {
        {"smallest", window->minimumSizeHint()},
        {"as opened", window->size()},
        {"the whole screen",
         screen->availableGeometry().size().expandedTo(window->minimumSizeHint())},
    };
    ASSERT_LT(sizes[0].second.width(), sizes[2].second.width());
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        window->resize(size);
        DesktopHarness::settle();
        ASSERT_EQ(window->size(), size);
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), size);

        // The banner row: the rows of the window the banner's area spans, edge to edge.
        const QRect bannerArea(banner->mapTo(window, QPoint(0, 0)), banner->size());
        const QRect row(0, bannerArea.top(), shown.width(), bannerArea.height());
        const QRect parts = lightParts(shown, row);
        EXPECT_EQ(parts.size(), pictureParts.size())
            << "the lettering is " << parts.width() << " x " << parts.height()
            << ", in the picture " << pictureParts.width() << " x " << pictureParts.height();
        EXPECT_LE(qAbs(parts.center().x() - shown.width() / 2), 2)
            << "the picture stands in the middle";
        EXPECT_EQ(parts.top() - row.top(), pictureParts.top());
        for (const int x : {0, shown.width() / 8, shown.width() - 1}) {
            for (const int y : {row.top(), row.center().y(), row.bottom()})
                EXPECT_TRUE(near(shown.pixelColor(x, y), edge))
                    << "at " << x << "," << y << " the row shows "
                    << shown.pixelColor(x, y).name().toStdString();
        }
    }
}

} // namespace
} // namespace r13::test
