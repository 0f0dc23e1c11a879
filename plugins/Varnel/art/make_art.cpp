/*
 * make_art.cpp - draws Varnel's pictures: the dialog banner res/banner.tif (480 x 80) and
 * the command icon res/vrn2.tif (32 x 32).
 *
 * Not part of the build: the pictures are resource files kept beside the sources. Run it
 * again only to change them (it needs no display, and DejaVu Sans for the lettering):
 *
 *   g++ -std=c++17 -fPIC make_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_art
 *   QT_QPA_PLATFORM=offscreen ./make_art ../res
 */
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor NIGHT(22, 34, 58);
const QColor DUSK(48, 76, 122);
const QColor ON(92, 200, 120);
const QColor OFF(150, 156, 168);
const QColor KNOB(245, 247, 250);

/* A toggle switch in the rectangle (x, y, w, h): a rounded track with its knob at the
 * right end when on, at the left end when off. */
void DrawSwitch(QPainter& painter, qreal x, qreal y, qreal w, qreal h, bool on)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? ON : OFF);
    painter.drawRoundedRect(QRectF(x, y, w, h), h / 2, h / 2);
    const qreal margin = h * 0.15;
    const qreal knob = h - 2 * margin;
    const qreal knobX = on ? x + w - margin - knob : x + margin;
    painter.setBrush(KNOB);
    painter.drawEllipse(QRectF(knobX, y + margin, knob, knob));
}

QImage Banner()
{
    QImage image(480, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 480, 80);
    sky.setColorAt(0, NIGHT);
    sky.setColorAt(1, DUSK);
    painter.fillRect(image.rect(), sky);

    // Three switches on the left: the plug-ins being turned on and off.
    DrawSwitch(painter, 24, 14, 44, 14, true);
    DrawSwitch(painter, 24, 33, 44, 14, false);
    DrawSwitch(painter, 24, 52, 44, 14, true);

    painter.setPen(KNOB);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(92, 8, 380, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Varnel"));

    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(14);
    painter.setFont(subtitle);
    painter.setPen(QColor(200, 212, 232));
    painter.drawText(QRectF(94, 50, 380, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Plug-in Manager"));
    return image;
}

QImage Icon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawSwitch(painter, 3, 4, 26, 11, true);
    DrawSwitch(painter, 3, 17, 26, 11, false);
    return image;
}

bool Save(const QImage& image, const QString& path)
{
    QImageWriter writer(path, "tiff");
    writer.setCompression(1); // LZW: lossless, and the files stay small
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_art RES_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool saved = Save(Banner(), folder + QStringLiteral("/banner.tif")) &&
                       Save(Icon(), folder + QStringLiteral("/vrn2.tif"));
    return saved ? 0 : 1;
}
