// make_manual: prints a Markdown file as an A4 PDF with numbered pages.
//
//   make_manual INPUT.md OUTPUT.pdf
//
// The build runs it to make Varnel.pdf, the manual that Varnel's Help menu opens. The
// document's title (the PDF's metadata and the left part of every footer) is its first
// top-level heading. The output is written to a temporary file beside it and renamed into
// place only when the whole PDF has been written, so a failed run never leaves a broken
// manual behind, nor destroys the previous one.
//
// Exit status: 0 written, 1 the input cannot be read or the output cannot be written,
// 2 wrong arguments. Every failure is one line on standard error.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Fine enough for text and rules, small enough to keep the file small.
constexpr int kResolution = 300;
// Left, top, right, bottom, in millimetres; the footer sits inside the bottom margin's edge.
const QMarginsF kMargins(22, 20, 22, 14);
constexpr qreal kBodyPointSize = 10.5;
constexpr qreal kCodePointSize = 9;
constexpr qreal kFooterPointSize = 8.5;

void report(const QString& text)
{
    std::fprintf(stderr, "make_manual: %s\n", qPrintable(text));
}

QString titleOf(const QTextDocument& document, const QString& fallback)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 1 && !block.text().trimmed().isEmpty())
            return block.text().trimmed();
    }
    return fallback;
}

// The Markdown importer's formats are made for a screen: headings close to the text above,
// tables with doubled rules and no padding, code as large as the text. This gives
// headings room above them, tables single thin rules and padded cells across the full
// width, and code a smaller size, with a shaded background for code blocks. Lengths are
// in the layout's pixels (1/96 inch).
void styleForPrint(QTextDocument& document)
{
    std::vector<std::pair<int, int>> inlineCode; // start and length
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        QTextCursor cursor(block);
        if (const int level = format.headingLevel()) {
            format.setTopMargin(level == 1 ? 0 : level == 2 ? 20 : 12);
            format.setBottomMargin(6);
            cursor.setBlockFormat(format);
        } else if (format.hasProperty(QTextFormat::BlockCodeFence)) {
            format.setBackground(QColor(242, 242, 242));
            format.setLeftMargin(8);
            cursor.setBlockFormat(format);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat smaller;
            smaller.setFontPointSize(kCodePointSize);
            cursor.mergeCharFormat(smaller);
        } else {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().fontFixedPitch())
                    inlineCode.emplace_back(it.fragment().position(), it.fragment().length());
            }
        }
    }
    for (const auto& [start, length] : inlineCode) {
        QTextCursor cursor(&document);
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        QTextCharFormat smaller;
        smaller.setFontPointSize(kCodePointSize + 1);
        cursor.mergeCharFormat(smaller);
    }

    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        QTextTable* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorder(0.5);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QColor(160, 160, 160));
        format.setCellSpacing(0);
        format.setCellPadding(3);
        format.setTopMargin(4);
        format.setBottomMargin(8);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
    }
}

// Lays the document out in pages of the writer's printable area less a footer, and paints
// each page with its footer: the title on the left, "Page n of N" on the right, under a
// thin rule. False when the PDF could not be produced.
bool paint(QTextDocument& document, QPdfWriter& writer, const QString& title)
{
    QPainter painter;
    if (!painter.begin(&writer))
        return false;

    // Fonts are measured on the writer, so that the layout matches what is painted.
    document.documentLayout()->setPaintDevice(&writer);
    const QSizeF area = writer.pageLayout().paintRectPixels(writer.resolution()).size();

    QFont footerFont = document.defaultFont();
    footerFont.setPointSizeF(kFooterPointSize);
    const QFontMetricsF footerMetrics(footerFont, &writer);
    const qreal footerHeight = footerMetrics.height() * 3;

    const QSizeF body(area.width(), area.height() - footerHeight);
    document.setPageSize(body);
    const int pages = document.pageCount();

    const qreal ruleY = body.height() + footerMetrics.height() * 1.2;
    const QRectF footerText(0, ruleY + footerMetrics.height() * 0.4, area.width(), footerMetrics.height());
    QPen rule(Qt::gray);
    rule.setWidthF(kResolution / 200.0);

    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !writer.newPage())
            return false;

        const QRectF shown(0, page * body.height(), body.width(), body.height());
        painter.save();
        painter.translate(0, -shown.top());
        document.drawContents(&painter, shown);
        painter.restore();

        painter.setPen(rule);
        painter.drawLine(QPointF(0, ruleY), QPointF(area.width(), ruleY));
        painter.setPen(Qt::black);
        painter.setFont(footerFont);
        painter.drawText(footerText, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.drawText(footerText, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
    }
    return painter.end();
}

} // namespace

int main(int argc, char** argv)
{
    // The manual is made where no display may exist: on a build machine, in a pipeline.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        report(QStringLiteral("usage: make_manual INPUT.md OUTPUT.pdf"));
        return 2;
    }
    const QString inputPath = arguments.at(1);
    const QString outputPath = arguments.at(2);

    QFile input(inputPath);
    if (QFileInfo(inputPath).isDir()) {
        report(QStringLiteral("cannot read %1: it is a folder").arg(inputPath));
        return 1;
    }
    if (!input.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("cannot read %1: %2").arg(inputPath, input.errorString()));
        return 1;
    }
    const QByteArray markdown = input.readAll();
    if (input.error() != QFileDevice::NoError) {
        report(QStringLiteral("cannot read %1: %2").arg(inputPath, input.errorString()));
        return 1;
    }

    QTextDocument document;
    // The font the build machine is set up with; Qt falls back to another one elsewhere.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(kBodyPointSize);
    document.setDefaultFont(font);
    // The page margins frame the text; the document adds none of its own.
    document.setDocumentMargin(0);
    document.setMarkdown(QString::fromUtf8(markdown));
    styleForPrint(document);
    const QString title = titleOf(document, QFileInfo(inputPath).completeBaseName());

    QSaveFile output(outputPath);
    if (QFileInfo(outputPath).isDir()) {
        report(QStringLiteral("cannot write %1: it is a folder").arg(outputPath));
        return 1;
    }
    if (!output.open(QIODevice::WriteOnly)) {
        report(QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString()));
        return 1;
    }
    {
        QPdfWriter writer(&output);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMargins,
                                         QPageLayout::Millimeter));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("make_manual"));
        if (!paint(document, writer, title)) {
            output.cancelWriting();
            report(QStringLiteral("cannot write %1: the PDF could not be produced").arg(outputPath));
            return 1;
        }
    }
    if (!output.commit()) {
        report(QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString()));
        return 1;
    }
    return 0;
}
