// Varnel's manual: the Varnel.pdf that the build stages beside the module (where the Help
// menu opens it), the program that prints it from Markdown, and the rule that every label
// the dialog shows is documented in the manual's source, so that a renamed or added button
// or menu entry cannot go undocumented. The PDF is read as a reader's program reads it,
// through its text layer (pdftotext), its links (pdftohtml), its pictures (pdfimages) and
// its pages rendered as pictures (pdftoppm): every paragraph once, every table row and code
// block whole on one page and within the margins, the contents with the right pages and
// links to them, the quick start first, the keyboard section, and the pictures of the real
// dialog that scripts/manual-pictures.sh takes.

#include "support/TestFolder.h"
#include "varnel/VarnelFixture.h"

#include "core/files/FileOps.h"
#include "core/resources/DialogDescription.h"
#include "core/resources/ResourceSet.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace r13::test {
namespace {

NativePath manualSource()
{
    return joinPath(sourceDir(), "plugins/Varnel/manual/Varnel.md");
}

NativePath stagedManual()
{
    return joinPath(parentPath(varnelModule()), "Varnel.pdf");
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// -- reading a PDF just far enough to count its pages --

// The page objects: dictionaries of type /Page (the page tree itself is /Pages).
int pageObjects(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    int count = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++count;
    return count;
}

// The page count that the page tree announces; nothing when there is no page tree.
std::optional<int> pageTreeCount(const QByteArray& pdf)
{
    static const QRegularExpression tree(
        QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"));
    const QRegularExpressionMatch match = tree.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

// A PDF as a reader sees it: the header, the end marker, and agreeing page counts.
void expectPdfWithPages(const QByteArray& pdf, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(pdf.startsWith("%PDF-")) << "no PDF header";
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF")) << "no end-of-file marker: the PDF was cut short";
    const std::optional<int> announced = pageTreeCount(pdf);
    ASSERT_TRUE(announced.has_value()) << "no page tree";
    EXPECT_EQ(*announced, pageObjects(pdf)) << "the page tree disagrees with the page objects";
    EXPECT_GT(pageObjects(pdf), 1);
}

// -- reading a PDF as a reader's program does: its text layer and its pictures --

// The standard output of one of poppler's programs; nothing (and a failure) when it cannot
// run.
std::optional<QString> popplerOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " did not run (scripts/install-deps.sh installs poppler-utils): "
                      << process.errorString().toStdString() << " "
                      << QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text layer, page by page (pdftotext ends every page with a form feed).
QStringList pdfPages(const QString& pdf, bool layout = false)
{
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    arguments << pdf << QStringLiteral("-");
    const std::optional<QString> text = popplerOutput(QStringLiteral("pdftotext"), arguments);
    if (!text)
        return {};
    QStringList pages = text->split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Text as it compares across line breaks and fonts: ligatures as their letters (the
// layer holds "fi" as one character), and no white space and no hyphens, since a line
// break may fall where a blank was or after a hyphen, which pdftotext then drops.
QString squeezed(const QString& text)
{
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
        if (!c.isSpace() && c != QLatin1Char('-'))
            out += c;
    }
    return out;
}

// A page's text without its footer: the title line and "Page n of N".
QString bodyOf(const QString& page, const QString& title)
{
    static const QRegularExpression pageNumber(QStringLiteral("^Page \\d+ of \\d+$"));
    QStringList kept;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed == title || pageNumber.match(trimmed).hasMatch())
            continue;
        // A page's last line that ends in a hyphen runs into the footer's title, the hyphen
        // dropped ("If a subVarnel User Manual"): the body's part is kept.
        if (!title.isEmpty() && trimmed.endsWith(title))
            kept << trimmed.left(trimmed.size() - title.size());
        else
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

// The lines of a page's text, trimmed, without blank ones.
QStringList linesOf(const QString& page)
{
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

int occurrences(const QString& haystack, const QString& needle)
{
    int count = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1))
        ++count;
    return count;
}

// -- the Markdown source as the builder reads it --

struct Heading {
    int level;
    QString text;
};

struct Source {
    QString title;
    QStringList paragraphs; // the blocks outside tables that are no heading, as plain text;
                            // a code line in the parts a reader sees as columns
    QString plain;          // the whole text, squeezed
    std::vector<Heading> headings;
    QStringList pictures; // the names the pictures are given by, in order
};

Source readSource(const QString& markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown);
    Source source;
    source.plain = squeezed(document.toPlainText());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 1 && source.title.isEmpty())
            source.title = block.text().trimmed();
        else if (level > 1)
            source.headings.push_back({level, block.text().trimmed()});
        else if (document.frameAt(block.position()) != document.rootFrame())
            continue; // a table's cell: its lines are read across the row, not one after another
        else if (block.blockFormat().hasProperty(QTextFormat::BlockCodeFence))
            // A reader sees a code line's parts set apart by runs of blanks as columns.
            source.paragraphs << block.text().split(QRegularExpression(QStringLiteral("\\s{2,}")),
                                                    Qt::SkipEmptyParts);
        else
            source.paragraphs << block.text();
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                source.pictures << it.fragment().charFormat().toImageFormat().name();
        }
    }
    return source;
}

Source manualSourceText()
{
    return readSource(QString::fromUtf8(readBytes(QFile::decodeName(manualSource().c_str()))));
}

// Long enough to be found only where it belongs: shorter blocks ("Close") are words that
// the text holds in many places.
constexpr int kDistinctLength = 24;

// Every paragraph of the source is in the PDF's text layer exactly as often as in the
// source: never twice because it ran across a page break, never missing or torn apart
// by a line from elsewhere. Answers how many paragraphs ran across a page break.
int expectEachParagraphOnce(const Source& source, const QString& pdf)
{
    const QStringList pages = pdfPages(pdf);
    if (pages.isEmpty())
        return 0;
    QString whole;
    QStringList squeezedPages;
    for (const QString& page : pages) {
        squeezedPages << squeezed(bodyOf(page, source.title));
        whole += squeezedPages.back();
    }
    int checked = 0;
    int acrossPages = 0;
    for (const QString& paragraph : source.paragraphs) {
        const QString text = squeezed(paragraph);
        if (text.size() < kDistinctLength)
            continue;
        ++checked;
        const int expected = occurrences(source.plain, text);
        EXPECT_EQ(occurrences(whole, text), expected)
            << "the text layer holds this paragraph " << occurrences(whole, text)
            << " times, the source " << expected << ":\n"
            << paragraph.toStdString();
        const bool onOnePage =
            std::any_of(squeezedPages.begin(), squeezedPages.end(),
                        [&](const QString& page) { return page.contains(text); });
        if (!onOnePage)
            ++acrossPages;
    }
    EXPECT_GT(checked, 0) << "no paragraph was checked";
    return acrossPages;
}

// The contents on the first page: every second- and third-level heading in the source's
// order with the page it is printed on, the pages in order. Answers each heading's page.
std::vector<int> expectContents(const Source& source, const QString& pdf)
{
    std::vector<int> pagesOfHeadings;
    const QStringList pages = pdfPages(pdf);
    const QStringList layout = pdfPages(pdf, true);
    if (pages.isEmpty() || layout.isEmpty())
        return pagesOfHeadings;

    const QStringList front = linesOf(layout.front());
    const qsizetype title = front.indexOf(QStringLiteral("Contents"));
    EXPECT_GE(title, 0) << "no contents on the first page:\n" << layout.front().toStdString();
    if (title < 0)
        return pagesOfHeadings;
    static const QRegularExpression entry(QStringLiteral("^(.+?)\\s{2,}(\\d+)$"));
    std::vector<std::pair<QString, int>> entries;
    for (qsizetype i = title + 1; i < front.size(); ++i) {
        const QRegularExpressionMatch match = entry.match(front[i]);
        if (match.hasMatch())
            entries.emplace_back(match.captured(1), match.captured(2).toInt());
    }
    EXPECT_EQ(entries.size(), source.headings.size()) << "entries in the contents:\n"
                                                      << layout.front().toStdString();

    // The links of the first page, as poppler resolves them: the text and the page each
    // leads to.
    std::vector<std::pair<QString, int>> links;
    if (const std::optional<QString> xml =
            popplerOutput(QStringLiteral("pdftohtml"),
                          {QStringLiteral("-xml"), QStringLiteral("-stdout"), QStringLiteral("-i"),
                           QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), pdf})) {
        static const QRegularExpression anchor(
            QStringLiteral("<a href=\"[^\"#]*#(\\d+)\">(.*?)</a>"));
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        for (auto it = anchor.globalMatch(*xml); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            links.emplace_back(match.captured(2).remove(tag), match.captured(1).toInt());
        }
    }

    int previous = 1;
    for (size_t i = 0; i < std::min(entries.size(), source.headings.size()); ++i) {
        const auto& [text, page] = entries[i];
        const Heading& heading = source.headings[i];
        SCOPED_TRACE(heading.text.toStdString());
        EXPECT_EQ(squeezed(text), squeezed(heading.text)) << "the contents' entry " << i + 1;
        EXPECT_GE(page, previous) << "the pages go back";
        const auto link =
            std::find_if(links.begin(), links.end(), [&](const std::pair<QString, int>& candidate) {
                return squeezed(candidate.first) == squeezed(heading.text);
            });
        if (link == links.end())
            ADD_FAILURE() << "the entry links nowhere";
        else
            EXPECT_EQ(link->second, page) << "the entry links to another page than it names";
        previous = page;
        if (page < 1 || page > pages.size()) {
            ADD_FAILURE() << "the contents name page " << page << " of " << pages.size();
            continue;
        }
        const QStringList lines = linesOf(pages[page - 1]);
        EXPECT_TRUE(std::any_of(
            lines.begin(), lines.end(),
            [&](const QString& line) { return squeezed(line) == squeezed(heading.text); }))
            << "the heading is not on page " << page << ", as the contents say";
        pagesOfHeadings.push_back(page);
    }
    return pagesOfHeadings;
}

struct PdfPicture {
    int page;
    int width;
    int height;
    QString encoding;
};

// The pictures embedded in a PDF, as pdfimages lists them.
std::vector<PdfPicture> pdfPictures(const QString& pdf)
{
    std::vector<PdfPicture> pictures;
    const std::optional<QString> list =
        popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!list)
        return pictures;
    // page num type width height color comp bpc enc ...
    for (const QString& line : list->split(QLatin1Char('\n')).mid(2)) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() >= 9 && words[2] == QLatin1String("image"))
            pictures.push_back({words[0].toInt(), words[3].toInt(), words[4].toInt(), words[8]});
    }
    return pictures;
}

// -- a PDF's pages as pictures, with the words of its text layer placed on them --

// Fine enough that a table's thinnest rule still darkens a row of pixels.
constexpr int kPageDpi = 150;
// make_manual's page margins at the left, the right and the top, in millimetres.
constexpr qreal kSideMargin = 22;
constexpr qreal kTopMargin = 20;

int pixels(qreal millimetres)
{
    return int(std::lround(millimetres / 25.4 * kPageDpi));
}

struct PlacedWord {
    QRectF box; // in the picture's pixels
    QString text;
};

struct PagePicture {
    QImage image; // grey levels
    std::vector<PlacedWord> words;
    int left = 0; // the first and the last column of the text area
    int right = 0;
    int top = 0;
};

// Every page of a PDF as pdftoppm renders it, with the words of the text layer as pdftotext
// places them; the pictures are written into `folder`.
std::vector<PagePicture> pagePictures(const QString& pdf, const QString& folder)
{
    std::vector<PagePicture> pages;
    if (!popplerOutput(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QString::number(kPageDpi), QStringLiteral("-gray"),
                        QStringLiteral("-png"), pdf,
                        QDir(folder).filePath(QStringLiteral("page"))}))
        return pages;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name)) {
        PagePicture page;
        page.image = QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_Grayscale8);
        page.left = pixels(kSideMargin);
        page.right = page.image.width() - 1 - pixels(kSideMargin);
        page.top = pixels(kTopMargin);
        pages.push_back(page);
    }
    const std::optional<QString> xml = popplerOutput(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!xml)
        return pages;
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">(.*?)</word>"));
    const qreal scale = kPageDpi / 72.0;
    int index = -1;
    for (auto it = item.globalMatch(*xml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++index;
            continue;
        }
        if (index < 0 || index >= int(pages.size()))
            continue;
        QString text = match.captured(5);
        text.replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&#39;"), QLatin1String("'"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QRectF box(
            QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()) * scale,
            QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()) * scale);
        pages[index].words.push_back({box, text});
    }
    EXPECT_EQ(index + 1, int(pages.size())) << "pdftotext and pdftoppm disagree on the pages";
    return pages;
}

int greyAt(const QImage& image, int x, int y)
{
    return image.constScanLine(y)[x];
}

// Darker than the paper and than a code block's shading: a rule, a border, a letter.
bool inked(const QImage& image, int x, int y)
{
    return greyAt(image, x, y) < 232;
}

// A code block's shading (make_manual shades them at 242 of 255).
bool shaded(const QImage& image, int x, int y)
{
    const int grey = greyAt(image, x, y);
    return grey >= 236 && grey <= 248;
}

// The words whose middle lies in `area`, read line by line from the left: squeezed.
QString textIn(const std::vector<PlacedWord>& words, const QRectF& area)
{
    std::vector<const PlacedWord*> inside;
    for (const PlacedWord& word : words) {
        if (area.contains(word.box.center()))
            inside.push_back(&word);
    }
    std::sort(inside.begin(), inside.end(), [](const PlacedWord* a, const PlacedWord* b) {
        return a->box.center().y() < b->box.center().y();
    });
    // Words of one line differ a little in height (code beside text): a line is the words
    // whose middles lie within half a word's height of its first word's.
    std::vector<std::vector<const PlacedWord*>> lines;
    for (const PlacedWord* word : inside) {
        if (lines.empty() ||
            std::abs(word->box.center().y() - lines.back().front()->box.center().y()) >
                word->box.height() / 2)
            lines.emplace_back();
        lines.back().push_back(word);
    }
    QString text;
    for (auto& line : lines) {
        std::sort(line.begin(), line.end(), [](const PlacedWord* a, const PlacedWord* b) {
            return a->box.left() < b->box.left();
        });
        for (const PlacedWord* word : line)
            text += word->text;
    }
    return squeezed(text);
}

// Runs of neighbouring indices where `test` holds: each run's first and last.
template <typename Test>
std::vector<std::pair<int, int>> runsOf(int from, int to, Test test)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = from; i <= to; ++i) {
        if (!test(i))
            continue;
        if (!runs.empty() && runs.back().second == i - 1)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

// A table's row as printed: its cells' text, squeezed, from the left.
using PrintedRow = QStringList;

// The rows of the ruled tables of a page: the bands between two rules across the text
// area that the table's left border runs along, cut into cells at the borders that cross
// the whole band.
std::vector<PrintedRow> printedRows(const PagePicture& page)
{
    const QImage& image = page.image;
    const int width = page.right - page.left + 1;
    const std::vector<std::pair<int, int>> rules = runsOf(0, image.height() - 1, [&](int y) {
        int dark = 0;
        for (int x = page.left; x <= page.right; ++x)
            dark += inked(image, x, y);
        return dark >= width * 97 / 100;
    });
    std::vector<PrintedRow> rows;
    for (size_t i = 0; i + 1 < rules.size(); ++i) {
        const int top = rules[i].second + 1;
        const int bottom = rules[i + 1].first - 1;
        if (bottom - top < 4)
            continue;
        const auto crosses = [&](int x) {
            for (int y = top; y <= bottom; ++y) {
                if (!inked(image, x, y))
                    return false;
            }
            return true;
        };
        const std::vector<std::pair<int, int>> borders = runsOf(
            std::max(0, page.left - 3), std::min(image.width() - 1, page.right + 3), crosses);
        if (borders.size() < 2 || borders.front().first > page.left + 3)
            continue; // no table's row: the band between a table and the footer's rule
        PrintedRow row;
        for (size_t b = 0; b + 1 < borders.size(); ++b)
            row << textIn(page.words, QRectF(QPointF(borders[b].second + 1, top),
                                             QPointF(borders[b + 1].first, bottom + 1)));
        rows.push_back(row);
    }
    return rows;
}

struct PrintedCode {
    int top;
    int bottom;
    QString text; // squeezed
};

// The shaded code blocks of a page: runs of pixel rows shaded at the text area's right
// edge, each with the words on them.
std::vector<PrintedCode> printedCode(const PagePicture& page)
{
    const QImage& image = page.image;
    std::vector<PrintedCode> blocks;
    // Letters cover part of the shading near the edge, and their edges are drawn in the
    // shading's grey on paper too: a row is shaded where much of the edge's strip is.
    const auto shadedRow = [&](int y) {
        int count = 0;
        for (int x = page.right - 39; x <= page.right; ++x)
            count += shaded(image, x, y);
        return count >= 16;
    };
    for (const auto& [top, bottom] : runsOf(0, image.height() - 1, shadedRow)) {
        if (bottom - top < 6)
            continue; // no line of code is that thin
        blocks.push_back(
            {top, bottom,
             textIn(page.words, QRectF(QPointF(0, top), QPointF(image.width(), bottom + 1)))});
    }
    return blocks;
}

// The tables' rows and the code blocks of a Markdown source, squeezed as in printedRows and
// printedCode.
struct SourceBlocks {
    std::vector<PrintedRow> rows;
    QStringList code;
};

SourceBlocks sourceBlocks(const QString& markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown);
    SourceBlocks blocks;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        const QTextTable* table = qobject_cast<QTextTable*>(frame);
        for (int row = 0; table && row < table->rows(); ++row) {
            PrintedRow cells;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << squeezed(cursor.selectedText());
            }
            blocks.rows.push_back(cells);
        }
    }
    QTextBlock previous;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().hasProperty(QTextFormat::BlockCodeFence))
            continue;
        if (previous.isValid() && previous.next() == block)
            blocks.code.back() += squeezed(block.text());
        else
            blocks.code << squeezed(block.text());
        previous = block;
    }
    return blocks;
}

// Every page of a printed PDF, rendered: nothing is set beyond the margins, no code line
// runs to the margin's edge, every printed table row and code block is a whole one of the
// source, and every one of the source is printed whole on one page. Answers the number of
// pages looked at.
int expectRowsAndCodeWhole(const QString& markdown, const QString& pdf)
{
    TestFolder temporary;
    EXPECT_TRUE(temporary.valid());
    const QDir folder(pathToText(temporary.path()));
    const std::vector<PagePicture> pages = pagePictures(pdf, folder.path());
    EXPECT_FALSE(pages.empty()) << "no page rendered";
    const SourceBlocks source = sourceBlocks(markdown);
    std::vector<PrintedRow> rowsSeen;
    QStringList codeSeen;
    for (size_t index = 0; index < pages.size(); ++index) {
        const PagePicture& page = pages[index];
        const QImage& image = page.image;
        SCOPED_TRACE("page " + std::to_string(index + 1));

        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((x < page.left - 2 || x > page.right + 2 || y < page.top - 2) &&
                    inked(image, x, y))
                    ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << "pixels inked in the margins";
        for (const PlacedWord& word : page.words) {
            EXPECT_TRUE(word.box.left() >= page.left - 2 && word.box.right() <= page.right + 2)
                << "\"" << word.text.toStdString() << "\" lies beyond the margin, cut off";
        }

        for (const PrintedCode& code : printedCode(page)) {
            for (int y = code.top; y <= code.bottom; ++y) {
                bool reaches = false;
                for (int x = page.right - 3; x <= page.right; ++x)
                    reaches = reaches || greyAt(image, x, y) < 128;
                if (reaches) {
                    ADD_FAILURE() << "a code line runs to the margin, cut off there: "
                                  << code.text.toStdString();
                    break;
                }
            }
            EXPECT_TRUE(source.code.contains(code.text))
                << "a code block printed in part: " << code.text.toStdString();
            codeSeen << code.text;
        }
        for (const PrintedRow& row : printedRows(page)) {
            EXPECT_TRUE(std::find(source.rows.begin(), source.rows.end(), row) != source.rows.end())
                << "a table row printed in part: " << row.join(QStringLiteral(" | ")).toStdString();
            rowsSeen.push_back(row);
        }
    }
    for (const PrintedRow& row : source.rows) {
        EXPECT_TRUE(std::find(rowsSeen.begin(), rowsSeen.end(), row) != rowsSeen.end())
            << "a table row printed whole on no page: "
            << row.join(QStringLiteral(" | ")).toStdString();
    }
    for (const QString& code : source.code) {
        EXPECT_TRUE(codeSeen.contains(code))
            << "a code block printed whole on no page: " << code.toStdString();
    }
    return int(pages.size());
}

// The label a mnemonic marks ("&File"): without its marker, "&&" standing for "&". The
// letter marked, upper case; nothing when no letter is.
QString withoutMnemonic(const QString& label)
{
    QString out = label;
    out.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString());
    return out.replace(QLatin1String("&&"), QLatin1String("&"));
}

std::optional<QChar> mnemonicOf(const QString& label)
{
    for (qsizetype i = 0; i + 1 < label.size(); ++i) {
        if (label[i] == QLatin1Char('&')) {
            if (label[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return label[i + 1].toUpper();
        }
    }
    return std::nullopt;
}

// -- running the builder --

struct BuilderRun {
    int exitCode = -1;
    QString errors;
};

BuilderRun runBuilder(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(R13_MAKE_MANUAL), arguments);
    BuilderRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "make_manual did not end normally: "
                      << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The lines make_manual wrote itself (Qt may add notes of its own on standard error).
QStringList builderLines(const QString& errors)
{
    return errors.split(QLatin1Char('\n'))
        .filter(QRegularExpression(QStringLiteral("^make_manual: ")));
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// -- the labels the manual must document --

struct Label {
    std::string origin; // where the label comes from, for the failure message
    QString text;
};

// The English labels, as the dialog shows them (the mnemonics' "&" left out): the menu
// texts of the string table and the buttons of the dialog, read by the host's own loader.
std::vector<Label> dialogLabels()
{
    std::vector<Label> labels;
    const QMap<QString, QString> strings = varnelStrings("en");
    for (auto it = strings.begin(); it != strings.end(); ++it) {
        if (it.key().startsWith(QLatin1String("IDS_MENU_")))
            labels.push_back({"strings_en " + it.key().toStdString(), withoutMnemonic(it.value())});
    }

    QString error;
    const std::unique_ptr<ResourceSet> resources =
        ResourceSet::load(parentPath(varnelResources()), QStringLiteral("en"), &error);
    const std::shared_ptr<const DialogDescription> dialog =
        resources ? resources->dialog(DLG_VRN, &error) : nullptr;
    if (!dialog) {
        ADD_FAILURE() << error.toStdString();
        return labels;
    }
    for (const DialogDescription::Gadget& gadget : dialog->gadgets()) {
        if (gadget.kind == DialogDescription::Kind::Button)
            labels.push_back(
                {"strings_en/dialogs/DLG_VRN.txt button " + gadget.symbol.toStdString(),
                 withoutMnemonic(gadget.caption)});
    }
    return labels;
}

// ---------------------------------------------------------------------------------------

TEST(VarnelManual, IsStagedBesideTheModuleAsAPdfOfSeveralPages)
{
    const QString path = QFile::decodeName(stagedManual().c_str());
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString() << " was not staged";
    expectPdfWithPages(readBytes(path), "the staged Varnel.pdf");

    // A reader finds nothing amiss in the file's structure, the update that sets the
    // contents' links included.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(60000))
        << "pdfinfo did not run (scripts/install-deps.sh installs poppler-utils)";
    EXPECT_EQ(info.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(info.readAllStandardError()).trimmed().toStdString(), "");
}

TEST(VarnelManual, DocumentsEveryButtonAndMenuLabelByName)
{
    const QString manual = QString::fromUtf8(readBytes(QFile::decodeName(manualSource().c_str())));
    ASSERT_FALSE(manual.isEmpty()) << "no manual source at " << manualSource();

    const std::vector<Label> labels = dialogLabels();
    ASSERT_FALSE(labels.empty());
    for (const Label& label : labels) {
        // Labels are set in bold, as the reader sees them on screen.
        const QString shown = QStringLiteral("**%1**").arg(withoutMnemonic(label.text));
        EXPECT_TRUE(manual.contains(shown))
            << label.origin << ": " << shown.toStdString() << " is not in the manual";
    }

    // The German labels and title, which the manual names beside the English ones.
    const QMap<QString, QString> german = varnelStrings("de");
    for (auto it = german.begin(); it != german.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("IDS_MENU_")) &&
            it.key() != QLatin1String("IDS_DIALOG_TITLE"))
            continue;
        const QString shown = withoutMnemonic(it.value());
        EXPECT_TRUE(manual.contains(shown)) << "strings_de " << it.key().toStdString() << ": "
                                            << shown.toStdString() << " is not in the manual";
    }

    // The texts the manual quotes for the user to recognise.
    const QMap<QString, QString> strings = varnelStrings("en");
    for (const char* symbol : {"IDS_DIALOG_TITLE", "IDS_VRN_HELP"}) {
        const QString quoted = QStringLiteral("\"%1\"").arg(strings.value(QLatin1String(symbol)));
        EXPECT_TRUE(manual.contains(quoted))
            << symbol << ": " << quoted.toStdString() << " is not in the manual";
    }
}

// The ways of Varnel that stay as they are by design, each said where a reader looks for
// what Varnel does not do, with what to do instead; the labels as the dialog shows them.
TEST(VarnelManual, SaysWhatVarnelDoesNotDoAndWhatToDoInstead)
{
    const QString manual = QString::fromUtf8(readBytes(QFile::decodeName(manualSource().c_str())));
    const qsizetype start = manual.indexOf(QLatin1String("\n### What Varnel does not do\n"));
    ASSERT_GE(start, 0) << "no section \"What Varnel does not do\"";
    const qsizetype end =
        manual.indexOf(QRegularExpression(QStringLiteral("\n#{2,3} ")), start + 1);
    // The section's list items, each joined into one line.
    QStringList items;
    for (const QString& line : manual.mid(start, end - start).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("- ")))
            items << line.mid(2);
        else if (line.startsWith(QLatin1String("  ")) && !items.isEmpty())
            items.back() += QLatin1Char(' ') + line.trimmed();
    }

    const QMap<QString, QString> strings = varnelStrings("en");
    const auto label = [&](const char* key) {
        return QStringLiteral("**%1**").arg(withoutMnemonic(strings.value(QLatin1String(key))));
    };
    QString error;
    const std::unique_ptr<ResourceSet> resources =
        ResourceSet::load(parentPath(varnelResources()), QStringLiteral("en"), &error);
    const std::shared_ptr<const DialogDescription> dialog =
        resources ? resources->dialog(DLG_VRN, &error) : nullptr;
    ASSERT_TRUE(dialog) << error.toStdString();
    const auto button = [&](const char* symbol) {
        for (const DialogDescription::Gadget& gadget : dialog->gadgets()) {
            if (gadget.symbol == QLatin1String(symbol))
                return QStringLiteral("**%1**").arg(withoutMnemonic(gadget.caption));
        }
        ADD_FAILURE() << "the dialog has no " << symbol;
        return QString();
    };
    struct Behaviour {
        const char* what;
        QStringList words; // that its item names
    };
    const std::vector<Behaviour> behaviours = {
        {"a refused rename is silent in the dialog", {"refused", "console"}},
        {"Close and Rescan drop staged moves without a question",
         {button("IDC_CLOSE"), label("IDS_MENU_RESCAN"), "without a question"}},
        {"the commit question is asked with nothing staged", {button("IDC_COMMIT"), "nothing"}},
        {"moved rows go to the end of the other list", {"end of the other list"}},
        {"Return in the question box answers No", {"Return", "**No**"}},
    };
    for (const Behaviour& behaviour : behaviours) {
        SCOPED_TRACE(behaviour.what);
        const auto said = std::find_if(items.begin(), items.end(), [&](const QString& item) {
            return std::all_of(behaviour.words.begin(), behaviour.words.end(),
                               [&](const QString& word) { return item.contains(word); });
        });
        ASSERT_NE(said, items.end())
            << "no item names " << behaviour.words.join(QStringLiteral(", ")).toStdString();
        // What to do instead comes after what Varnel does not do.
        EXPECT_TRUE(said->startsWith(QLatin1String("**It does not")) ||
                    said->contains(QLatin1String(" does not ")))
            << said->toStdString();
        EXPECT_GT(said->indexOf(QLatin1String("*Instead:*")), 0) << said->toStdString();
    }
}

TEST(VarnelManual, HoldsEachParagraphOnceInItsTextLayer)
{
    const QString pdf = QFile::decodeName(stagedManual().c_str());
    const int acrossPages = expectEachParagraphOnce(manualSourceText(), pdf);
    // The manual is long enough that some paragraphs run across a page break.
    EXPECT_GT(acrossPages, 0);
}

// A reader's eye on every page: no table row and no code block is torn across a page, and
// no code line runs past the margin.
TEST(VarnelManual, PrintsEveryTableRowAndCodeBlockWholeWithinTheMargins)
{
    const QString markdown =
        QString::fromUtf8(readBytes(QFile::decodeName(manualSource().c_str())));
    const SourceBlocks source = sourceBlocks(markdown);
    ASSERT_FALSE(source.rows.empty());
    ASSERT_FALSE(source.code.empty());
    EXPECT_GT(expectRowsAndCodeWhole(markdown, QFile::decodeName(stagedManual().c_str())), 1);
}

// The contents come first, then the quick start on the next page, then the reference.
TEST(VarnelManual, OpensWithTheContentsThenTheQuickStart)
{
    const Source source = manualSourceText();
    const QString pdf = QFile::decodeName(stagedManual().c_str());
    const std::vector<int> pages = expectContents(source, pdf);
    ASSERT_FALSE(pages.empty());

    ASSERT_EQ(source.headings.front().level, 2);
    EXPECT_TRUE(source.headings.front().text.contains(QLatin1String("Quick start")))
        << "the first section is " << source.headings.front().text.toStdString();
    EXPECT_EQ(pages.front(), 2) << "the quick start does not start the page after the contents";
    const QStringList text = pdfPages(pdf);
    ASSERT_GE(text.size(), 2);
    const QStringList second = linesOf(text[1]);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(squeezed(second.front()), squeezed(source.headings.front().text));
    for (size_t i = 1; i < source.headings.size(); ++i) {
        if (source.headings[i].level == 2) {
            EXPECT_GT(pages[i], pages.front())
                << source.headings[i].text.toStdString() << " is not after the quick start";
        }
    }
}

// The keyboard section holds the keys that work everywhere, and every letter a label of
// the dialog marks, in English and in German.
TEST(VarnelManual, HasAKeyboardSectionWithEveryLetterTheLabelsMark)
{
    const Source source = manualSourceText();
    const auto keyboard =
        std::find_if(source.headings.begin(), source.headings.end(), [](const Heading& heading) {
            return heading.level == 2 && heading.text.contains(QLatin1String("keyboard"));
        });
    ASSERT_NE(keyboard, source.headings.end()) << "no section on the keyboard";
    const auto next = std::find_if(keyboard + 1, source.headings.end(),
                                   [](const Heading& h) { return h.level == 2; });
    ASSERT_NE(next, source.headings.end());

    // In the PDF: the section's text, from its heading to the next section's.
    const QString pdf = QFile::decodeName(stagedManual().c_str());
    QString whole;
    for (const QString& page : pdfPages(pdf))
        whole += squeezed(bodyOf(page, source.title));
    const qsizetype from = whole.lastIndexOf(squeezed(keyboard->text));
    const qsizetype to = whole.lastIndexOf(squeezed(next->text));
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    const QString section = whole.mid(from, to - from);
    for (const char* keys :
         {"Tab, Shift+Tab", "Space or Return", "Alt+letter", "Alt alone", "Escape", "Shift+arrow",
          "Ctrl+arrow", "Ctrl+Space", "Ctrl+A", "Return takes No", "Escape answers No"}) {
        EXPECT_TRUE(section.contains(squeezed(QLatin1String(keys))))
            << "the keyboard section says nothing of " << keys;
    }

    // In the source: each marked letter beside its label, "**Label** X" for a menu's
    // entry, "**Label** Alt+X" or "**Label** | Alt+X" for a menu or a button.
    const QString markdown =
        QString::fromUtf8(readBytes(QFile::decodeName(manualSource().c_str())));
    const qsizetype start = markdown.indexOf(keyboard->text);
    const QString keys = markdown.mid(start, markdown.indexOf(next->text, start) - start);
    ASSERT_FALSE(keys.isEmpty());
    std::vector<Label> labels = dialogLabels();
    const QMap<QString, QString> german = varnelStrings("de");
    for (auto it = german.begin(); it != german.end(); ++it) {
        if (it.key().startsWith(QLatin1String("IDS_MENU_")))
            labels.push_back({"strings_de " + it.key().toStdString(), it.value()});
    }
    for (const Label& label : labels) {
        const std::optional<QChar> letter = mnemonicOf(label.text);
        if (!letter)
            continue;
        const QString shown = QStringLiteral("**%1**").arg(withoutMnemonic(label.text));
        const QStringList forms{shown + QLatin1Char(' ') + *letter,
                                shown + QStringLiteral(" Alt+") + *letter,
                                shown + QStringLiteral(" | Alt+") + *letter};
        EXPECT_TRUE(std::any_of(forms.begin(), forms.end(),
                                [&](const QString& form) { return keys.contains(form); }))
            << label.origin << ": the keyboard section does not give " << shown.toStdString()
            << " its letter " << QString(*letter).toStdString();
    }
}

// The pictures the manual names are in the PDF, pixel for pixel: the size of the files in
// the source tree, and not turned into JPEG, which blurs a screenshot's text.
TEST(VarnelManual, EmbedsThePicturesOfTheDialogUnchanged)
{
    const Source source = manualSourceText();
    ASSERT_GE(source.pictures.size(), 3u) << "the manual shows too few pictures of the dialog";
    const std::vector<PdfPicture> embedded = pdfPictures(QFile::decodeName(stagedManual().c_str()));
    ASSERT_EQ(embedded.size(), size_t(source.pictures.size()));
    const QDir folder(QFile::decodeName(parentPath(manualSource()).c_str()));
    for (qsizetype i = 0; i < source.pictures.size(); ++i) {
        SCOPED_TRACE(source.pictures[i].toStdString());
        const QImage picture(folder.filePath(source.pictures[i]));
        ASSERT_FALSE(picture.isNull()) << "not in the source tree";
        EXPECT_EQ(embedded[i].width, picture.width());
        EXPECT_EQ(embedded[i].height, picture.height());
        EXPECT_NE(embedded[i].encoding, QLatin1String("jpeg"));
    }
}

// The scripts scripts/manual-pictures.sh runs still run against the real dialog, and take
// every picture the manual shows and no other, at the size of the pictures in the source
// tree: a dialog that has changed its size asks for the pictures to be taken again.
TEST(VarnelManualPictures, TheScriptsTakeEveryPictureTheManualShowsAtItsSize)
{
    const Source source = manualSourceText();
    const QDir manualFolder(QFile::decodeName(parentPath(manualSource()).c_str()));
    QSet<QString> shown;
    for (const QString& name : source.pictures)
        shown.insert(QFileInfo(name).fileName());

    // The screen the script takes them on: two device pixels to the point, and large.
    const QString screen = manualFolder.filePath(QStringLiteral("pictures-screen.json"));
    QSet<QString> taken;
    const std::vector<std::pair<const char*, QStringList>> runs = {
        {"pictures.r13script", {}},
        {"pictures-de.r13script", {QStringLiteral("--lang"), QStringLiteral("de")}},
    };
    for (const auto& [script, options] : runs) {
        SCOPED_TRACE(script);
        const QString path = manualFolder.filePath(QLatin1String(script));
        QStringList shots;
        static const QRegularExpression screenshot(QStringLiteral("^screenshot\\s+(\\S+)\\s*$"));
        for (const QString& line : QString::fromUtf8(readBytes(path)).split(QLatin1Char('\n'))) {
            if (const QRegularExpressionMatch match = screenshot.match(line); match.hasMatch())
                shots << match.captured(1);
        }
        ASSERT_FALSE(shots.isEmpty()) << "no screenshot in " << path.toStdString();

        TestTree tree;
        TestTree::copyFolder(joinPath(stageDir(), "startup/plugins"), tree.startupPlugins());
        TestTree::copyFolder(joinPath(stageDir(), "user/plugins"), tree.userPlugins());
        const QString shotFolder = QFile::decodeName(tree.base().c_str());
        QProcess host;
        host.setWorkingDirectory(shotFolder); // where the screenshots land
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + screen);
        host.setProcessEnvironment(environment);
        host.start(QFile::decodeName(hostExecutable().c_str()),
                   QStringList{QStringLiteral("--startup"),
                               QFile::decodeName(tree.startup().c_str()), QStringLiteral("--user"),
                               QFile::decodeName(tree.user().c_str()), QStringLiteral("--script"),
                               path} +
                       options);
        ASSERT_TRUE(host.waitForFinished(120000)) << "r13host did not finish";
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardOutput().toStdString()
                                      << host.readAllStandardError().toStdString();
        for (const QString& shot : shots) {
            SCOPED_TRACE(shot.toStdString());
            taken.insert(shot);
            const QImage now(QDir(shotFolder).filePath(shot));
            const QImage kept(manualFolder.filePath(QStringLiteral("images/") + shot));
            ASSERT_FALSE(now.isNull()) << "the script took no such picture";
            ASSERT_FALSE(kept.isNull())
                << "not in plugins/Varnel/manual/images: run scripts/manual-pictures.sh";
            EXPECT_EQ(now.size(), kept.size())
                << "the dialog's look has changed: run scripts/manual-pictures.sh and commit the "
                   "pictures";
        }
    }
    EXPECT_EQ(taken, shown) << "the pictures the scripts take are not those the manual shows";
}

TEST(VarnelManualBuilder, PrintsMarkdownAsAPdfTitledByItsFirstHeading)
{
    TestFolder temporary;
    ASSERT_TRUE(temporary.valid());
    const QDir dir(pathToText(temporary.path()));
    QByteArray markdown = "# Builder Check\n\nText before the sections.\n";
    for (int section = 1; section <= 12; ++section) {
        markdown += "\n## Section " + QByteArray::number(section) + "\n\n";
        for (int paragraph = 0; paragraph < 4; ++paragraph)
            markdown += "A paragraph long enough to wrap over more than one line of an A4 page, "
                        "so that a dozen sections of them need more than one page.\n\n";
    }
    const QString input = dir.filePath(QStringLiteral("check.md"));
    const QString output = dir.filePath(QStringLiteral("check.pdf"));
    ASSERT_TRUE(writeText(input, markdown));
    ASSERT_TRUE(writeText(output, "an older manual"));

    const BuilderRun run = runBuilder({input, output});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(builderLines(run.errors).isEmpty()) << run.errors.toStdString();
    const QByteArray pdf = readBytes(output);
    expectPdfWithPages(pdf, "the printed check.pdf");

    // PDF text strings are UTF-16 with a byte-order mark.
    QByteArray title("\xFE\xFF", 2);
    for (const QChar c : QStringLiteral("Builder Check")) {
        title += char(c.unicode() >> 8);
        title += char(c.unicode() & 0xFF);
    }
    EXPECT_TRUE(pdf.contains("/Title (" + title + ")")) << "the title is not the first heading";
    EXPECT_EQ(entries(dir.path()), QStringList({"check.md", "check.pdf"}))
        << "a temporary file was left behind";
}

// Many paragraphs, list items and pictures across many page breaks: each once in the
// text layer, and the contents right.
TEST(VarnelManualBuilder, PrintsEachParagraphOnceAcrossPageBreaks)
{
    TestFolder temporary;
    ASSERT_TRUE(temporary.valid());
    const QDir dir(pathToText(temporary.path()));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("picture.png"))));

    // Paragraphs of many lengths, so that page breaks fall inside them at many places.
    const auto sentences = [](int number, int count) {
        QByteArray text = "Paragraph " + QByteArray::number(number) + " begins here.";
        for (int i = 0; i < count; ++i)
            text += " Sentence " + QByteArray::number(i) + " of paragraph " +
                    QByteArray::number(number) + " makes it longer by a line or so of an A4 page.";
        return text;
    };
    QByteArray markdown = "# Paragraph Check\n\nWhat this checks.\n";
    int number = 0;
    for (int section = 1; section <= 14; ++section) {
        markdown += "\n## " + QByteArray::number(section) + "  Section " +
                    QByteArray::number(section) + "\n\n";
        for (int paragraph = 0; paragraph < 5; ++paragraph, ++number)
            markdown += sentences(number, 1 + number % 9) + "\n\n";
        markdown += "### Items of section " + QByteArray::number(section) + "\n\n";
        for (int item = 0; item < 3; ++item, ++number)
            markdown += (section % 2 ? "- " : "1. ") + sentences(number, 2 + number % 5) + "\n";
        if (section % 3 == 0)
            markdown += "\n![a picture](picture.png)\n\n*A caption long enough to be checked as a "
                        "paragraph of its own.*\n";
    }
    const QString input = dir.filePath(QStringLiteral("check.md"));
    const QString output = dir.filePath(QStringLiteral("check.pdf"));
    ASSERT_TRUE(writeText(input, markdown));

    const BuilderRun run = runBuilder({input, output});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const Source source = readSource(QString::fromUtf8(markdown));
    // Enough breaks inside paragraphs for the check to mean something.
    EXPECT_GE(expectEachParagraphOnce(source, output), 5);
    expectContents(source, output);
    EXPECT_EQ(pdfPictures(output).size(), size_t(source.pictures.size()));
}

// Tables across pages: a table short enough for one page is kept on one (with the heading
// that introduces it), a long one shows its heading row again at the top of each page it
// runs onto, and a cell's text starts at its row's top, level with its neighbour's first line.
TEST(VarnelManualBuilder, KeepsShortTablesWholeAndRepeatsALongTablesHeading)
{
    TestFolder temporary;
    ASSERT_TRUE(temporary.valid());
    const QDir dir(pathToText(temporary.path()));
    QByteArray markdown = "# Table Check\n\nWhat this checks.\n";
    const auto filler = [](int section, int lines) {
        QByteArray text = "Filler of section " + QByteArray::number(section) + ".";
        for (int i = 0; i < lines; ++i)
            text += " A sentence long enough to fill most of one line of an A4 page, and more.";
        return text + "\n\n";
    };
    constexpr int kShortTables = 12;
    for (int t = 0; t < kShortTables; ++t) {
        markdown += filler(t, 3 + (t * 5) % 11) + "## Section " + QByteArray::number(t) + "\n\n";
        markdown += "| Short key " + QByteArray::number(t) + " | Value |\n|---|---|\n";
        for (int row = 0; row < 7; ++row)
            markdown += "| short " + QByteArray::number(t) + "-" + QByteArray::number(row) +
                        " | a value |\n";
        markdown += "\n";
    }
    markdown += "## The long table\n\n| Long key | Its meaning |\n|---|---|\n";
    markdown += "| Top label | First words of a cell that runs over several lines, so that its "
                "label would stand in the middle of the row if cells were not aligned to their "
                "top; more words, and more, and still more words to make it four lines long "
                "at least, which it is now. |\n";
    for (int row = 0; row < 90; ++row)
        markdown +=
            "| long " + QByteArray::number(row) + " | meaning " + QByteArray::number(row) + " |\n";
    const QString input = dir.filePath(QStringLiteral("tables.md"));
    const QString output = dir.filePath(QStringLiteral("tables.pdf"));
    ASSERT_TRUE(writeText(input, markdown));
    const BuilderRun run = runBuilder({input, output});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QStringList pages = pdfPages(output, true);
    ASSERT_GT(pages.size(), 4);
    const auto pagesWith = [&](const QString& text) {
        std::vector<int> found;
        for (int page = 0; page < pages.size(); ++page) {
            if (pages[page].contains(text))
                found.push_back(page);
        }
        return found;
    };
    for (int t = 0; t < kShortTables; ++t) {
        SCOPED_TRACE(t);
        const std::vector<int> first = pagesWith(QStringLiteral("short %1-0 ").arg(t));
        const std::vector<int> last = pagesWith(QStringLiteral("short %1-6 ").arg(t));
        const std::vector<int> heading = pagesWith(QStringLiteral("Section %1\n").arg(t));
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(first, last) << "a short table runs across pages " << first[0] << " and "
                               << last[0];
        EXPECT_EQ(heading, first) << "the table's heading stands on another page";
    }
    std::vector<int> longPages = pagesWith(QStringLiteral("long 89 "));
    ASSERT_EQ(longPages.size(), 1u);
    const std::vector<int> startPages = pagesWith(QStringLiteral("Top label"));
    ASSERT_EQ(startPages.size(), 1u);
    ASSERT_GT(longPages[0], startPages[0]) << "the long table fits one page: nothing to check";
    for (int page = startPages[0]; page <= longPages[0]; ++page) {
        SCOPED_TRACE(page);
        const QString& text = pages[page];
        const qsizetype headingAt = text.indexOf(QLatin1String("Long key"));
        EXPECT_GE(headingAt, 0) << "no heading row on a page of the long table";
        const qsizetype rowAt = text.indexOf(QRegularExpression(QStringLiteral("long \\d+ ")));
        if (rowAt >= 0) {
            EXPECT_LT(headingAt, rowAt) << "the heading row is not at the page's top";
        }
    }
    // In the laid-out text a line of the page holds the label and its neighbour's first words.
    const QString& start = pages[startPages[0]];
    const qsizetype label = start.indexOf(QLatin1String("Top label"));
    const QString line = start.mid(start.lastIndexOf('\n', label) + 1,
                                   start.indexOf('\n', label) - start.lastIndexOf('\n', label));
    EXPECT_TRUE(line.contains(QLatin1String("First words"))) << line.toStdString();
}

// Tables of tall rows and code blocks after paragraphs of many lengths, so that page breaks
// fall inside rows and blocks at many places, and code lines longer than the page is wide:
// each row and block is printed whole on one page, and each code line within the margins,
// set smaller or, when even that is not enough, wrapped.
TEST(VarnelManualBuilder, KeepsRowsAndCodeBlocksWholeAndCodeLinesWithinTheMargins)
{
    TestFolder temporary;
    ASSERT_TRUE(temporary.valid());
    const QDir dir(pathToText(temporary.path()));
    const auto filler = [](int number, int lines) {
        QByteArray text = "Filler " + QByteArray::number(number) + ".";
        for (int i = 0; i < lines; ++i)
            text += " A sentence long enough to fill most of one line of an A4 page, and more.";
        return text + "\n\n";
    };
    QByteArray markdown = "# Row Check\n\nWhat this checks.\n\n";
    // Tables longer than a page, of rows from two to six lines high.
    for (int part = 0; part < 3; ++part) {
        markdown += "## Table " + QByteArray::number(part) + "\n\n" + filler(part, 2 + part * 5);
        markdown += "| Message | Meaning |\n|---|---|\n";
        for (int row = 0; row < 16; ++row) {
            const QByteArray name = QByteArray::number(part) + "-" + QByteArray::number(row);
            markdown += "| `message " + name + " with code set narrow` | The meaning of " + name +
                        ", which runs over several lines of its cell:";
            for (int line = 0; line < 1 + (part + row * 3) % 7; ++line)
                markdown += " more words of the meaning, line " + QByteArray::number(line) + ".";
            markdown += " |\n";
        }
        markdown += "\n";
    }
    // Code blocks of four to six lines after paragraphs of one to nine lines.
    for (int part = 0; part < 30; ++part) {
        markdown += filler(part + 100, 1 + part * 5 % 9) + "```\n";
        for (int line = 0; line < 4 + part % 3; ++line)
            markdown += "command " + QByteArray::number(part) + " line " +
                        QByteArray::number(line) + " --option value\n";
        markdown += "```\n\n";
    }
    markdown += "A line a little too long, set smaller:\n\n```\nr13host: rename refused: "
                "/opt/r13/plugins/Tool/tool.cdl64 (to tool.cdl64_DEACT: File exists)\n```\n\n";
    markdown += "A line far too long, wrapped:\n\n```\n";
    for (int word = 0; word < 30; ++word)
        markdown += "word" + QByteArray::number(word) + " ";
    markdown +=
        "/a/path/without/a/blank/that/runs/on/and/on/for/a/long/way/to/its/end.cdl64\n```\n";

    const QString input = dir.filePath(QStringLiteral("rows.md"));
    const QString output = dir.filePath(QStringLiteral("rows.pdf"));
    ASSERT_TRUE(writeText(input, markdown));
    const BuilderRun run = runBuilder({input, output});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_GE(expectRowsAndCodeWhole(QString::fromUtf8(markdown), output), 6);
}

// Every way the builder can fail: a clear line naming the file, a non-zero status, and no
// file written or destroyed.
TEST(VarnelManualBuilder, FailsClearlyAndWritesNothing)
{
    struct Case {
        const char* name;
        // Given the temporary folder, with "manual.md" and an older "old.pdf" in it: the
        // arguments, and the text the error line must hold.
        std::function<QStringList(const QString& dir)> arguments;
        std::function<QString(const QString& dir)> named;
        int exitCode;
    };
    const auto in = [](const QString& dir, const char* name) {
        return QDir(dir).filePath(QLatin1String(name));
    };
    const std::vector<Case> cases = {
        {"missing input",
         [&](const QString& d) {
             return QStringList{in(d, "gone.md"), in(d, "old.pdf")};
         },
         [&](const QString& d) { return "cannot read " + in(d, "gone.md"); }, 1},
        {"input is a folder",
         [&](const QString& d) {
             return QStringList{in(d, "folder"), in(d, "old.pdf")};
         },
         [&](const QString& d) { return "cannot read " + in(d, "folder"); }, 1},
        {"output folder missing",
         [&](const QString& d) {
             return QStringList{in(d, "manual.md"), in(d, "none/Varnel.pdf")};
         },
         [&](const QString& d) { return "cannot write " + in(d, "none/Varnel.pdf"); }, 1},
        {"output is a folder",
         [&](const QString& d) {
             return QStringList{in(d, "manual.md"), in(d, "folder")};
         },
         [&](const QString& d) { return "cannot write " + in(d, "folder"); }, 1},
        {"picture missing",
         [&](const QString& d) {
             return QStringList{in(d, "pictured.md"), in(d, "old.pdf")};
         },
         [&](const QString&) { return QStringLiteral("cannot read the picture gone.png"); }, 1},
        {"no arguments", [](const QString&) { return QStringList(); },
         [](const QString&) { return QStringLiteral("usage: make_manual INPUT.md OUTPUT.pdf"); },
         2},
        {"output not given", [&](const QString& d) { return QStringList{in(d, "manual.md")}; },
         [](const QString&) { return QStringLiteral("usage: make_manual INPUT.md OUTPUT.pdf"); },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder temporary;
        ASSERT_TRUE(temporary.valid());
        const QDir dir(pathToText(temporary.path()));
        ASSERT_TRUE(writeText(in(dir.path(), "manual.md"), "# Manual\n\nText.\n"));
        ASSERT_TRUE(writeText(in(dir.path(), "pictured.md"), "# Manual\n\n![missing](gone.png)\n"));
        ASSERT_TRUE(writeText(in(dir.path(), "old.pdf"), "the previous manual"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QStringList before = entries(dir.path());

        const BuilderRun run = runBuilder(c.arguments(dir.path()));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        const QStringList lines = builderLines(run.errors);
        ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
        EXPECT_TRUE(lines.front().startsWith("make_manual: " + c.named(dir.path())))
            << lines.front().toStdString();

        EXPECT_EQ(entries(dir.path()), before);
        EXPECT_EQ(readBytes(in(dir.path(), "old.pdf")), QByteArray("the previous manual"));
        EXPECT_TRUE(entries(in(dir.path(), "folder")).isEmpty());
    }
}

} // namespace
} // namespace r13::test
