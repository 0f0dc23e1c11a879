/*
 * make_art.cpp - draws Varnel's pictures: the dialog banner res/banner.tif (480 x 80) and
 * the command icon res/vrn2.tif (32 x 32), and the banner at twice the size,
 * banner@2x.tif (960 x 160), which a host shows on a screen of twice the pixel density.
 *
 * The two pictures kept beside the sources are drawn again only to change them (it needs no
 * display, and DejaVu Sans for the lettering):
 *
 *   QT_QPA_PLATFORM=offscreen make_art ../res
 *
 * The build draws banner@2x.tif into the staged res folder (target Varnel_art):
 *
 *   QT_QPA_PLATFORM=offscreen make_art --twice STAGED_RES
 */
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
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

/* The banner carries the product's name alone, so it reads the same in every language. Its
 * left and right edges are plain NIGHT from top to bottom: the dialog shows the picture at
 * its own size in the middle of a row of that colour, so the picture and the row meet
 * without a seam at any width. */
QImage Banner(int scale)
{
    const int width = 480;
    const int height = 80;
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawn at the picture's own size, in finer pixels: the same picture, sharper.
    painter.scale(scale, scale);
    QLinearGradient glow(0, 0, width, 0);
    glow.setColorAt(0, NIGHT);
    glow.setColorAt(0.2, NIGHT);
    glow.setColorAt(0.5, DUSK);
    glow.setColorAt(0.8, NIGHT);
    glow.setColorAt(1, NIGHT);
    painter.fillRect(image.rect(), glow);

    // Three switches and the name, as one group in the middle: the plug-ins being turned
    // on and off.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(36);
    title.setBold(true);
    const qreal nameWidth = QFontMetricsF(title).horizontalAdvance(QStringLiteral("Varnel"));
    const qreal switchWidth = 44;
    const qreal gap = 20;
    const qreal left = (width - (switchWidth + gap + nameWidth)) / 2;
    DrawSwitch(painter, left, 14, switchWidth, 14, true);
    DrawSwitch(painter, left, 33, switchWidth, 14, false);
    DrawSwitch(painter, left, 52, switchWidth, 14, true);

    painter.setPen(KNOB);
    painter.setFont(title);
    painter.drawText(QRectF(left + switchWidth + gap, 0, nameWidth + 4, height),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Varnel"));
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
    const bool twice = argc == 3 && QByteArray(argv[1]) == "--twice";
    if (argc != 2 && !twice) {
        std::fprintf(stderr, "usage: make_art [--twice] RES_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    if (twice)
        return Save(Banner(2), folder + QStringLiteral("/banner@2x.tif")) ? 0 : 1;
    const bool saved = Save(Banner(1), folder + QStringLiteral("/banner.tif")) &&
                       Save(Icon(), folder + QStringLiteral("/vrn2.tif"));
    return saved ? 0 : 1;
}
