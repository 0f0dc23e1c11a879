/*
 * make_icon.cpp - draws the Hello command's icon and writes it as res/hello.tif.
 *
 * Not part of the build: the picture is a resource file kept beside the sources. Run it
 * again only to change the picture:
 *
 *   g++ -std=c++17 -fPIC make_icon.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_icon
 *   ./make_icon ../res/hello.tif
 *
 * It sets each pixel itself (no fonts, no painter), so it runs without a display.
 */
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>

namespace {

const int SIZE = 32;

/* Whether (x, y) lies on the letter H drawn in the middle of the icon. */
bool OnLetter(int x, int y)
{
    const bool rows = y >= 8 && y < 24;
    const bool leftBar = x >= 9 && x < 13;
    const bool rightBar = x >= 19 && x < 23;
    const bool crossBar = x >= 9 && x < 23 && y >= 14 && y < 18;
    return (rows && (leftBar || rightBar)) || crossBar;
}

/* Whether (x, y) lies inside the round-cornered tile that forms the background. */
bool OnTile(int x, int y)
{
    const int r = 6;
    const int cx = x < r ? r : (x >= SIZE - r ? SIZE - 1 - r : x);
    const int cy = y < r ? r : (y >= SIZE - r ? SIZE - 1 - r : y);
    const int dx = x - cx;
    const int dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

} // namespace

int main(int argc, char** argv)
{
    // The TIFF writer is a Qt image-format plug-in, found through the application.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.tif\n");
        return 2;
    }

    QImage image(SIZE, SIZE, QImage::Format_ARGB32);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            QColor color(0, 0, 0, 0);
            if (OnLetter(x, y))
                color = QColor(255, 255, 255);
            else if (OnTile(x, y))
                color = QColor(40, 110 + y * 3, 200); // a top-to-bottom blue gradient
            image.setPixelColor(x, y, color);
        }
    }

    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "tiff");
    if (!writer.write(image)) {
        std::fprintf(stderr, "make_icon: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
