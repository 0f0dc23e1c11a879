/*
 * Finds link annotations in a finished PDF by matching its text, and appends rewritten ones.
 * withInternalLinks first collects the old table's offset, the trailer's numbers and the page
 * objects, and gives up if one is absent. It then builds a replacement for each link it can
 * resolve and adds these, a table and a trailer at the end. The table stores byte positions, so
 * nothing may later be inserted ahead of them.
 */
#include "InternalLinks.h"

#include <QList>
#include <QRegularExpression>

#include <vector>

namespace {

// The end of the file: where the last cross-reference table starts.
std::optional<qsizetype> lastCrossReference(const QByteArray& pdf)
{
    // Anchored to the end, so an earlier startxref cannot match; the number captured is a byte
    // offset.
    static const QRegularExpression end(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = end.match(QString::fromLatin1(pdf.right(64)));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

// The page objects' numbers, in the order of the pages.
QList<int> pageObjects(const QString& text)
{
    // Only the first match is used and its kids are taken as pages, so a page's index is its place
    // in this list.
    static const QRegularExpression tree(
        QStringLiteral("/Type\\s*/Pages\\s*/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression reference(QStringLiteral("(\\d+)\\s+0\\s+R"));
    QList<int> pages;
    const QRegularExpressionMatch kids = tree.match(text);
    if (!kids.hasMatch())
        return pages;
    for (auto it = reference.globalMatch(kids.captured(1)); it.hasNext();)
        pages << it.next().captured(1).toInt();
    return pages;
}

} // namespace

std::optional<QByteArray> withInternalLinks(const QByteArray& pdf,
                                            const QMap<QString, LinkTarget>& targets, int* turned,
                                            QString* error)
{
    *turned = 0;
    // Qt writes the file's structure in ASCII; Latin-1 keeps every byte at its offset.
    const QString text = QString::fromLatin1(pdf);
    const std::optional<qsizetype> previous = lastCrossReference(pdf);
    // The lookaheads accept the three keys in any order, but only before the first ">".
    static const QRegularExpression trailer(
        QStringLiteral("trailer\\s*<<(?=[^>]*/Size\\s+(\\d+))(?=[^>]*/"
                       "Root\\s+(\\d+)\\s+0\\s+R)(?=[^>]*/Info\\s+(\\d+)\\s+0\\s+R)"));
    const QRegularExpressionMatch trailerMatch = trailer.match(text);
    const QList<int> pages = pageObjects(text);
    if (!previous || !trailerMatch.hasMatch() || pages.isEmpty()) {
        *error = QStringLiteral(
            "the PDF has no cross-reference table, trailer or page tree where Qt puts them");
        return std::nullopt;
    }

    // A link annotation as Qt writes one for an anchor.
    static const QRegularExpression link(
        QStringLiteral("(\\d+)\\s+0\\s+obj\\s*<<\\s*/Type\\s*/Annot\\s*/Subtype\\s*/Link\\s*/"
                       "Rect\\s*\\[([^\\]]*)\\]"
                       "\\s*/Border\\s*\\[[^\\]]*\\]\\s*/A\\s*<<\\s*/Type\\s*/Action\\s*/S\\s*/"
                       "URI\\s*/URI\\s*\\(#([^)]*)\\)\\s*>>\\s*>>\\s*endobj"));
    struct Replacement {
        int object;
        QByteArray body;
    };
    std::vector<Replacement> replacements;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto target = targets.constFind(match.captured(3));
        // An unknown name or a page out of range leaves the link as it was and uncounted, which
        // the caller notices by comparing the count with its targets.
        if (target == targets.constEnd() || target->page < 0 || target->page >= pages.size())
            continue;
        // With page objects 3, 7 and 9, page 2 and top 700.5 give "/D [9 0 R /XYZ null 700.50
        // null]"; the nulls keep the reader's horizontal position and zoom.
        const QString body =
            QStringLiteral("<<\n/Type /Annot\n/Subtype /Link\n/Rect [%1]\n/Border [0 0 0]\n"
                           "/A << /S /GoTo /D [%2 0 R /XYZ null %3 null] >>\n>>")
                .arg(match.captured(2))
                .arg(pages[target->page])
                .arg(target->top, 0, 'f', 2);
        replacements.push_back({match.captured(1).toInt(), body.toLatin1()});
    }
    if (replacements.empty())
        return pdf;

    // The update: the new objects, a cross-reference table naming where each starts, and a
    // trailer pointing back to the table before.
    QByteArray updated = pdf;
    if (!updated.endsWith('\n'))
        updated += '\n';
    std::vector<std::pair<int, qsizetype>> offsets;
    for (const Replacement& replacement : replacements) {
        // Taken before appending, so the size is the offset where this object will start.
        offsets.emplace_back(replacement.object, updated.size());
        updated +=
            QByteArray::number(replacement.object) + " 0 obj\n" + replacement.body + "\nendobj\n";
    }
    const qsizetype table = updated.size();
    updated += "xref\n";
    // Each object gets a subsection of its own, so the numbers need not be consecutive. An entry
    // must be exactly 20 bytes: offset 5321 becomes "0000005321 00000 n " and a newline.
    for (const auto& [object, offset] : offsets) {
        updated += QByteArray::number(object) + " 1\n";
        updated += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    // Size stays as it was because the replacements reuse existing object numbers; Prev leads to
    // all the objects not replaced.
    updated += "trailer\n<<\n/Size " + trailerMatch.captured(1).toLatin1() + "\n/Info " +
               trailerMatch.captured(3).toLatin1() + " 0 R\n/Root " +
               trailerMatch.captured(2).toLatin1() + " 0 R\n/Prev " +
               QByteArray::number(*previous) + "\n>>\nstartxref\n" + QByteArray::number(table) +
               "\n%%EOF\n";
    *turned = int(replacements.size());
    return updated;
}
