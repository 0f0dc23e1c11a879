// make_manual: prints a Markdown file as an A4 PDF with numbered pages.
//
//   make_manual INPUT.md OUTPUT.pdf
//
// The build runs it to make Varnel.pdf, the manual that Varnel's Help menu opens. The
// document's title (the PDF's metadata and the left part of every footer) is its first
// top-level heading. A table of contents, with the page of every second- and third-level
// heading, goes before the first second-level heading, which starts a new page; each of
// its rows links to its heading. A table row and a code block are never split across a page
// (unless taller than one), and a code line wider than the page is set smaller or wrapped,
// never cut at the margin. Pictures are named relative to the input's folder. The
// output is made in memory, then written to a temporary file beside its place and renamed
// into place only when the whole PDF has been written, so a failed run never leaves a
// broken manual behind, nor destroys the previous one.
//
// Exit status: 0 written, 1 the input or a picture it names cannot be read or the output
// cannot be written, 2 wrong arguments. Every failure is one line on standard error.

#include "InternalLinks.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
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
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Fine enough for text and rules, small enough to keep the file small.
constexpr int kResolution = 300;
// Left, top, right, bottom, in millimetres; the footer sits inside the bottom margin's edge.
const QMarginsF kMargins(22, 20, 22, 14);
constexpr qreal kBodyPointSize = 10.5;
constexpr qreal kCodePointSize = 9;
// The smallest a code block is set to make its longest line fit; a longer one wraps.
constexpr qreal kSmallestCodePointSize = 7;
constexpr qreal kFooterPointSize = 8.5;
// The printed width of a picture, in the layout's pixels (1/96 inch): about 66 mm, so that
// a screenshot taken at two device pixels to the point prints sharp.
constexpr qreal kPictureWidth = 250;
// How much a link within the manual shows above the heading it leads to, in points.
constexpr qreal kAboveTarget = 6;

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

// A picture is printed at a fixed width, or its own if smaller, keeping its proportions,
// centred on a line of its own; a paragraph in italics right below it is its caption and
// is centred too.
void sizePicture(QTextDocument& document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    const QImage picture =
        document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    if (picture.isNull())
        return;
    const QSizeF natural = picture.deviceIndependentSize();
    const qreal width = std::min(kPictureWidth, natural.width());
    format.setWidth(width);
    format.setHeight(width * natural.height() / natural.width());
    cursor.setCharFormat(format);
    QTextBlockFormat centred = cursor.blockFormat();
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);

    const QTextBlock below = cursor.block().next();
    bool caption = below.isValid() && !below.text().trimmed().isEmpty();
    for (QTextBlock::iterator it = below.begin(); caption && !it.atEnd(); ++it)
        caption = it.fragment().charFormat().fontItalic();
    if (caption) {
        QTextBlockFormat centredCaption = below.blockFormat();
        centredCaption.setAlignment(Qt::AlignHCenter);
        QTextCursor(below).setBlockFormat(centredCaption);
    }
}

// The pictures the document names that cannot be read: the names as written.
QStringList missingPictures(const QTextDocument& document)
{
    QStringList missing;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (document.resource(QTextDocument::ImageResource, QUrl(name))
                    .value<QImage>()
                    .isNull())
                missing.push_back(name);
        }
    }
    return missing;
}

// The Markdown importer's formats are made for a screen: headings close to the text above,
// tables with doubled rules and no padding, code as large as the text. This gives
// headings room above them, tables single thin rules and padded cells across the full
// width, and code a smaller size, with a shaded background for code blocks. Lengths are
// in the layout's pixels (1/96 inch).
void styleForPrint(QTextDocument& document)
{
    std::vector<std::pair<int, int>> inlineCode; // start and length
    std::vector<int> pictures;                   // positions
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
                if (it.fragment().charFormat().isImageFormat())
                    pictures.push_back(it.fragment().position());
                else if (it.fragment().charFormat().fontFixedPitch())
                    inlineCode.emplace_back(it.fragment().position(), it.fragment().length());
            }
        }
    }
    for (const int position : pictures)
        sizePicture(document, position);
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
        // A table that runs onto another page shows its heading row again at that page's top.
        if (table->rows() > 1)
            format.setHeaderRowCount(1);
        table->setFormat(format);
        // Every cell's text starts at its row's top, whatever its neighbours hold: a label
        // beside a cell of several lines stays level with that cell's first line.
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                cellFormat.setVerticalAlignment(QTextCharFormat::AlignTop);
                cell.setFormat(cellFormat);
            }
        }
    }
}

// Where a laid-out line of a block sits in the document: the block's layout position plus
// the line's own offset, which holds the move to the next page of a line that did not fit
// on the page before. Lines never straddle a page boundary, so a line's top names its page.
qreal lineTop(const QTextDocument& document, const QTextBlock& block, int line)
{
    // The bounding rectangle's top is the layout's position, the frames' offsets added.
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    return box.top() + block.layout()->lineAt(line).y();
}

// Lays the whole document out afresh. After an edit the layout redoes only the edited part
// and what it moved, trusting the rest to be laid out already, which need not be so: the
// layout works lazily, and blocks it had not reached yet were left without lines.
void layOut(QTextDocument& document)
{
    document.markContentsDirty(0, document.characterCount());
    document.pageCount();
}

int pageOf(qreal y, qreal pageHeight)
{
    return int(y / pageHeight);
}

// A paragraph that runs across a page break is made two paragraphs, split where the page
// breaks. Each page is painted with the document clipped to it, and the layout paints one
// line of a block beyond the clip's top edge: clipped away from the eye, but written into
// the PDF's text layer all the same, so that line came twice in copied, searched and read
// text. Split there, no block reaches back into the page before. The two parts keep the
// look of the one: the first ends without its bottom margin, the second starts without top
// margin or indent, and a list item's second part stands where the item's text stood,
// without a second bullet. The lines wrap as before, since the second part begins where a
// line began. Answers how many paragraphs were split.
int splitAtPageBreaks(QTextDocument& document, qreal pageHeight)
{
    std::vector<int> splits; // document positions, ascending
    layOut(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() < 2)
            continue;
        int page = pageOf(lineTop(document, block, 0), pageHeight);
        for (int line = 1; line < layout->lineCount(); ++line) {
            const int next = pageOf(lineTop(document, block, line), pageHeight);
            if (next != page)
                splits.push_back(block.position() + layout->lineAt(line).textStart());
            page = next;
        }
    }
    // From the end, so that the positions still to come stay where they were.
    for (auto it = splits.rbegin(); it != splits.rend(); ++it) {
        QTextCursor cursor(&document);
        cursor.setPosition(*it);
        const QTextBlock first = cursor.block();
        QTextBlockFormat firstFormat = first.blockFormat();
        QTextBlockFormat secondFormat = firstFormat;
        firstFormat.setBottomMargin(0);
        secondFormat.setTopMargin(0);
        secondFormat.setTextIndent(0);
        secondFormat.setHeadingLevel(0);
        if (QTextList* list = first.textList()) {
            secondFormat.setIndent(secondFormat.indent() + list->format().indent());
            secondFormat.setObjectIndex(-1);
        }
        cursor.insertBlock(secondFormat, cursor.charFormat());
        // The cursor stands in the second part now.
        QTextCursor(cursor.block().previous()).setBlockFormat(firstFormat);
    }
    return int(splits.size());
}

// The pages a table row's text stands on: the first any of its cells' lines starts on and
// the last any ends on, and the tops and bottoms of those lines in the document.
struct RowExtent {
    int firstPage = -1;
    int lastPage = -1;
    qreal top = 0;
    qreal bottom = 0;
};

// Where the blocks from `first` to `last` begin and end in the document: the top of the
// first one's first line and the bottom of the last one's last line; none while either is not
// laid out.
struct BlockSpan {
    qreal top;
    qreal bottom;
};

std::optional<BlockSpan> blockSpan(const QTextDocument& document, const QTextBlock& first,
                                   const QTextBlock& last)
{
    if (!first.layout() || first.layout()->lineCount() == 0 || !last.layout() ||
        last.layout()->lineCount() == 0)
        return std::nullopt;
    const int lastLine = last.layout()->lineCount() - 1;
    return BlockSpan{lineTop(document, first, 0),
                     lineTop(document, last, lastLine) + last.layout()->lineAt(lastLine).height()};
}

RowExtent rowExtent(const QTextDocument& document, const QTextTable& table, int row,
                    qreal pageHeight)
{
    RowExtent extent;
    bool any = false;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        const std::optional<BlockSpan> span = blockSpan(
            document, cell.firstCursorPosition().block(), cell.lastCursorPosition().block());
        if (!span)
            continue;
        const auto [top, bottom] = *span;
        extent.top = any ? std::min(extent.top, top) : top;
        extent.bottom = any ? std::max(extent.bottom, bottom) : bottom;
        any = true;
    }
    if (any) {
        extent.firstPage = pageOf(extent.top, pageHeight);
        // A line's bottom lies on its page, or exactly on the next page's top.
        extent.lastPage = pageOf(extent.bottom - 0.5, pageHeight);
    }
    return extent;
}

// A table row is never torn across a page. The layout moves each cell's lines to the next
// page on their own, so a row whose text does not fit at a page's bottom is left with its
// first lines there and the rest on the next page, or with its name on one page and its
// value on the next. The row before such a row gets more padding below, just enough that
// the torn row starts on the next page, where the layout shows the table's heading row
// again above it; a row taller than a page is left to run on. A table whose heading row or
// first row would be torn from the rest, or that is short enough for one page but runs onto
// the next, starts on the next page. Answers how many rows and tables were moved.
int keepRowsTogether(QTextDocument& document, qreal pageHeight)
{
    layOut(document);
    // Paddings are given in the layout's pixels (1/96 inch) and laid out in the device's.
    const qreal devicePerLayoutPixel =
        document.documentLayout()->paintDevice()->logicalDpiY() / 96.0;
    int moved = 0;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        QTextTable* table = qobject_cast<QTextTable*>(frame);
        if (!table || table->rows() < 2)
            continue;
        const auto extent = [&](int row) { return rowExtent(document, *table, row, pageHeight); };
        const auto torn = [](const RowExtent& row) { return row.firstPage != row.lastPage; };
        const RowExtent heading = extent(0);
        const RowExtent first = extent(1);
        const qreal height = document.documentLayout()->frameBoundingRect(table).height();
        const bool broken = heading.firstPage < extent(table->rows() - 1).lastPage;
        if ((torn(heading) || torn(first) || heading.lastPage < first.firstPage ||
             (broken && height < pageHeight)) &&
            table->format().pageBreakPolicy() != QTextFormat::PageBreak_AlwaysBefore) {
            // The heading that introduces the table, and a paragraph between them, go to
            // the next page with it rather than stay alone at the bottom of this one.
            QTextBlock lead = document.findBlock(table->firstPosition() - 1);
            if (lead.isValid() && lead.blockFormat().headingLevel() == 0)
                lead = lead.previous();
            if (lead.isValid() && lead.blockFormat().headingLevel() > 0) {
                QTextBlockFormat format = lead.blockFormat();
                if (format.pageBreakPolicy() != QTextFormat::PageBreak_AlwaysBefore) {
                    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                    QTextCursor(lead).setBlockFormat(format);
                    ++moved;
                }
                continue;
            }
            QTextTableFormat format = table->format();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            table->setFormat(format);
            ++moved;
            continue;
        }
        // The room a row has on a page of its own: the page less the repeated heading row.
        const qreal room = pageHeight - (heading.bottom - heading.top) * 2;
        for (int row = 2; row < table->rows(); ++row) {
            const RowExtent cells = extent(row);
            if (!torn(cells) || cells.bottom - cells.top >= room)
                continue;
            // Enough that the row starts below the page's bottom, so the layout puts it on
            // the next page whole.
            const qreal push =
                ((cells.firstPage + 1) * pageHeight - cells.top) / devicePerLayoutPixel + 1;
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell above = table->cellAt(row - 1, column);
                QTextTableCellFormat format = above.format().toTableCellFormat();
                format.setBottomPadding(format.bottomPadding() + push);
                above.setFormat(format);
            }
            ++moved;
            // The rows below have moved: they are looked at again in the next pass.
            break;
        }
    }
    return moved;
}

// The code blocks: for each, its first and its last line (the importer makes every line of
// a fenced block a paragraph of its own).
std::vector<std::pair<QTextBlock, QTextBlock>> codeBlocks(const QTextDocument& document)
{
    std::vector<std::pair<QTextBlock, QTextBlock>> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().hasProperty(QTextFormat::BlockCodeFence))
            continue;
        if (!blocks.empty() && blocks.back().second.next() == block)
            blocks.back().second = block;
        else
            blocks.emplace_back(block, block);
    }
    return blocks;
}

// A code line is never cut at the margin: the importer sets code lines unbroken, and a
// line wider than the page would run past the margin, where the page's clip cuts it. A
// code block with such a line is set smaller as a whole, down to a size still easy to
// read; a line that does not fit even then wraps, at a blank where it can. Answers how
// many code blocks were changed.
int fitCodeLines(QTextDocument& document, qreal pageWidth)
{
    layOut(document);
    const qreal devicePerLayoutPixel =
        document.documentLayout()->paintDevice()->logicalDpiX() / 96.0;
    int changed = 0;
    for (const auto& [first, last] : codeBlocks(document)) {
        qreal scale = 1;
        for (QTextBlock block = first;; block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            const qreal room =
                pageWidth - (format.leftMargin() + format.rightMargin()) * devicePerLayoutPixel;
            const QTextLayout* layout = block.layout();
            for (int line = 0; layout && line < layout->lineCount(); ++line) {
                const qreal width = layout->lineAt(line).naturalTextWidth();
                if (width > room)
                    scale = std::min(scale, room / width);
            }
            if (block == last)
                break;
        }
        if (scale >= 1)
            continue;
        // Glyph widths do not shrink quite in proportion with the size: a little to spare.
        const qreal size = std::max(kSmallestCodePointSize, kCodePointSize * scale * 0.97);
        const bool wraps = kCodePointSize * scale * 0.97 < kSmallestCodePointSize;
        for (QTextBlock block = first;; block = block.next()) {
            QTextCursor cursor(block);
            if (wraps) {
                QTextBlockFormat format = block.blockFormat();
                format.setNonBreakableLines(false);
                cursor.setBlockFormat(format);
            }
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat smaller;
            smaller.setFontPointSize(size);
            cursor.mergeCharFormat(smaller);
            if (block == last)
                break;
        }
        ++changed;
    }
    return changed;
}

// A code block is never split across a page: one that would run onto the next page starts
// there, with the paragraph that introduces it (one that ends in a colon) when that one is
// short, and the heading right above them. A block longer than a page is left to run on. Answers
// how many blocks were moved.
int keepCodeTogether(QTextDocument& document, qreal pageHeight)
{
    layOut(document);
    int moved = 0;
    for (const auto& [first, last] : codeBlocks(document)) {
        const std::optional<BlockSpan> span = blockSpan(document, first, last);
        if (!span)
            continue;
        const auto [top, bottom] = *span;
        if (pageOf(top, pageHeight) == pageOf(bottom - 0.5, pageHeight) ||
            bottom - top >= pageHeight)
            continue;
        QTextBlock start = first;
        const QTextBlock lead = first.previous();
        if (lead.isValid() && document.frameAt(lead.position()) == document.rootFrame() &&
            lead.text().trimmed().endsWith(QLatin1Char(':')) && lead.layout() &&
            lead.layout()->lineCount() <= 3 &&
            pageOf(lineTop(document, lead, 0), pageHeight) == pageOf(top, pageHeight))
            start = lead;
        // Nor is a heading left alone above it.
        if (start.previous().isValid() && start.previous().blockFormat().headingLevel() > 0)
            start = start.previous();
        QTextBlockFormat format = start.blockFormat();
        if (format.pageBreakPolicy() == QTextFormat::PageBreak_AlwaysBefore)
            continue;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(start).setBlockFormat(format);
        ++moved;
    }
    return moved;
}

// The table of contents: the second- and third-level headings (the latter indented) and
// the page each starts on.
struct Contents {
    QTextTable* table = nullptr; // owned by the document
    int entries = 0;
};

// The headings the contents list, in their order.
std::vector<QTextBlock> contentsHeadings(const QTextDocument& document)
{
    std::vector<QTextBlock> headings;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if ((level == 2 || level == 3) && !block.text().trimmed().isEmpty())
            headings.push_back(block);
    }
    return headings;
}

// The name the contents' row links to.
QString contentsAnchor(int row)
{
    return QStringLiteral("contents-%1").arg(row + 1);
}

// Places the contents, under a heading of their own, before the first second-level heading,
// which is moved to a new page so that the manual proper starts there. The page numbers are
// filled in by fillContents.
Contents insertContents(QTextDocument& document)
{
    Contents contents;
    const std::vector<QTextBlock> headings = contentsHeadings(document);
    if (headings.empty() || !headings.front().previous().isValid())
        return contents;
    const QTextBlock first = headings.front();
    // Read before the blocks around them change.
    std::vector<std::pair<QString, bool>> entries; // text, whether a section
    for (const QTextBlock& heading : headings)
        entries.emplace_back(heading.text().trimmed(), heading.blockFormat().headingLevel() == 2);

    QTextBlockFormat startsPage = first.blockFormat();
    startsPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(first).setBlockFormat(startsPage);

    // The contents' own heading looks like a section's but is no entry of its own.
    QTextCursor cursor(first.previous());
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextBlockFormat titleFormat = first.blockFormat();
    titleFormat.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    titleFormat.setHeadingLevel(0);
    const QTextCharFormat titleText = first.begin().fragment().charFormat();
    cursor.insertBlock(titleFormat, titleText);
    cursor.insertText(QStringLiteral("Contents"), titleText);

    QTextTableFormat tableFormat;
    tableFormat.setBorder(0);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tableFormat.setCellSpacing(0);
    tableFormat.setCellPadding(1.5);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                           QTextLength(QTextLength::PercentageLength, 10)});
    const int rows = int(entries.size());
    contents.entries = rows;
    contents.table = cursor.insertTable(rows, 2, tableFormat);

    QTextCharFormat plain = document.begin().charFormat();
    plain.setFontWeight(QFont::Normal);
    plain.setFontPointSize(kBodyPointSize);
    QTextCharFormat strong = plain;
    strong.setFontWeight(QFont::Bold);
    for (int row = 0; row < rows; ++row) {
        const auto& [text, section] = entries[row];
        QTextBlockFormat entryFormat;
        entryFormat.setTopMargin(section && row > 0 ? 5 : 0);
        entryFormat.setLeftMargin(section ? 0 : 48);
        // Both cells link to the heading (see InternalLinks.h).
        QTextCharFormat entryText = section ? strong : plain;
        entryText.setAnchor(true);
        entryText.setAnchorHref(QLatin1Char('#') + contentsAnchor(row));
        QTextCursor entry = contents.table->cellAt(row, 0).firstCursorPosition();
        entry.setBlockFormat(entryFormat);
        entry.insertText(text, entryText);

        QTextBlockFormat pageFormat = entryFormat;
        pageFormat.setLeftMargin(0);
        pageFormat.setAlignment(Qt::AlignRight);
        QTextCursor page = contents.table->cellAt(row, 1).firstCursorPosition();
        page.setBlockFormat(pageFormat);
        page.insertText(QStringLiteral("0"), entryText);
    }
    return contents;
}

// Writes each heading's page into the contents, from the current layout. Answers whether
// any number changed, which may move what follows, so the caller lays out and asks again.
bool fillContents(QTextDocument& document, const Contents& contents, qreal pageHeight)
{
    const std::vector<QTextBlock> headings = contentsHeadings(document);
    if (!contents.table || int(headings.size()) != contents.entries)
        return false;
    // Read from one layout first: each change below starts the layout afresh.
    layOut(document);
    std::vector<QString> pages;
    for (const QTextBlock& heading : headings)
        pages.push_back(QString::number(pageOf(lineTop(document, heading, 0), pageHeight) + 1));
    bool changed = false;
    for (int row = 0; row < contents.entries; ++row) {
        const QString& page = pages[row];
        const QTextTableCell cell = contents.table->cellAt(row, 1);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        if (cursor.selectedText() == page)
            continue;
        const QTextCharFormat format = cursor.charFormat();
        cursor.insertText(page, format);
        changed = true;
    }
    return changed;
}

// Where each row of the contents leads: the page of its heading, and the height on it just
// above the heading, in the PDF's points from the page's bottom.
QMap<QString, LinkTarget> contentsTargets(QTextDocument& document, const QPdfWriter& writer,
                                          qreal pageHeight)
{
    QMap<QString, LinkTarget> targets;
    layOut(document);
    const QPageLayout page = writer.pageLayout();
    const qreal pointsPerPixel = 72.0 / writer.resolution();
    const std::vector<QTextBlock> headings = contentsHeadings(document);
    for (int row = 0; row < int(headings.size()); ++row) {
        const qreal top = lineTop(document, headings[row], 0);
        const int index = pageOf(top, pageHeight);
        const qreal onPage = top - index * pageHeight;
        const qreal fromTop = page.paintRect(QPageLayout::Point).top() + onPage * pointsPerPixel;
        targets.insert(contentsAnchor(row), {index, page.fullRect(QPageLayout::Point).height() -
                                                        fromTop + kAboveTarget});
    }
    return targets;
}

// Lays the document out in pages of the writer's printable area less a footer, and paints
// each page with its footer: the title on the left, "Page n of N" on the right, under a
// thin rule; `targets` gets where the contents' rows lead. False when the PDF could not be
// produced.
bool paint(QTextDocument& document, QPdfWriter& writer, const QString& title,
           QMap<QString, LinkTarget>* targets)
{
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // Screenshots keep their exact pixels: no compression that blurs their text.
    painter.setRenderHint(QPainter::LosslessImageRendering);

    // Fonts are measured on the writer, so that the layout matches what is painted.
    document.documentLayout()->setPaintDevice(&writer);
    const QSizeF area = writer.pageLayout().paintRectPixels(writer.resolution()).size();

    QFont footerFont = document.defaultFont();
    footerFont.setPointSizeF(kFooterPointSize);
    const QFontMetricsF footerMetrics(footerFont, &writer);
    const qreal footerHeight = footerMetrics.height() * 3;

    const QSizeF body(area.width(), area.height() - footerHeight);
    document.setPageSize(body);

    // The contents' page numbers, the rows and code blocks kept together and the split
    // paragraphs settle in a few passes (a pass moves one row of each table); the bound only
    // guards against a layout that never settles. Code lines are fitted to the width first,
    // since that changes their height.
    const Contents contents = insertContents(document);
    fitCodeLines(document, body.width());
    bool settled = false;
    for (int pass = 0; pass < 16 && !settled; ++pass) {
        const bool renumbered = fillContents(document, contents, body.height());
        const int pushed =
            keepRowsTogether(document, body.height()) + keepCodeTogether(document, body.height());
        const int split = splitAtPageBreaks(document, body.height());
        settled = !renumbered && pushed == 0 && split == 0;
    }
    // A manual that never settled is still printed, and says so: a row or code block may be
    // torn across a page, or a page number in the contents may be wrong.
    if (!settled)
        report(QStringLiteral(
            "the layout did not settle in 16 passes: a table row or code "
            "block may be torn across a page, or a page number in the contents be wrong"));
    *targets = contentsTargets(document, writer, body.height());
    const int pages = document.pageCount();

    const qreal ruleY = body.height() + footerMetrics.height() * 1.2;
    const QRectF footerText(0, ruleY + footerMetrics.height() * 0.4, area.width(),
                            footerMetrics.height());
    QPen rule(Qt::gray);
    rule.setWidthF(kResolution / 200.0);

    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !writer.newPage())
            return false;

        const QRectF shown(0, page * body.height(), body.width(), body.height());
        painter.save();
        painter.translate(0, -shown.top());
        // The layout paints every line that starts at or above the clip's bottom edge, so
        // the first line of the next page, starting exactly there, would go into this
        // page's text layer as well; a pixel less leaves it to its own page.
        document.drawContents(&painter, shown.adjusted(0, 0, 0, -1));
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
    // Pictures are named relative to the Markdown file.
    document.setBaseUrl(
        QUrl::fromLocalFile(QFileInfo(inputPath).absolutePath() + QLatin1Char('/')));
    document.setMarkdown(QString::fromUtf8(markdown));
    if (const QStringList missing = missingPictures(document); !missing.isEmpty()) {
        report(QStringLiteral("cannot read the picture %1 named in %2")
                   .arg(missing.front(), inputPath));
        return 1;
    }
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
    // The PDF is made in memory first: its links within the document are set afterwards.
    QByteArray pdf;
    QMap<QString, LinkTarget> targets;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMargins,
                                         QPageLayout::Millimeter));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("make_manual"));
        if (!paint(document, writer, title, &targets)) {
            output.cancelWriting();
            report(
                QStringLiteral("cannot write %1: the PDF could not be produced").arg(outputPath));
            return 1;
        }
    }
    int turned = 0;
    QString error;
    const std::optional<QByteArray> linked = withInternalLinks(pdf, targets, &turned, &error);
    if (!linked || turned < targets.size()) {
        output.cancelWriting();
        report(QStringLiteral("cannot write %1: the contents' links could not be set: %2")
                   .arg(outputPath,
                        linked ? QStringLiteral("%1 of %2 found").arg(turned).arg(targets.size())
                               : error));
        return 1;
    }
    if (output.write(*linked) != linked->size()) {
        output.cancelWriting();
        report(QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString()));
        return 1;
    }
    if (!output.commit()) {
        report(QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString()));
        return 1;
    }
    return 0;
}
