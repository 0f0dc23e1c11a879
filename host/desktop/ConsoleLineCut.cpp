#include "desktop/ConsoleLineCut.h"

#include <initializer_list>

namespace r13 {

namespace {

const QChar kEllipsis(0x2026);

// Where the line's first absolute path starts: a '/' at the line's start or after a space,
// a quote or an opening parenthesis; -1 when there is none.
qsizetype pathStart(const QString& line)
{
    for (qsizetype at = line.indexOf(QLatin1Char('/')); at >= 0;
         at = line.indexOf(QLatin1Char('/'), at + 1)) {
        if (at == 0)
            return 0;
        const QChar before = line.at(at - 1);
        if (before.isSpace() || before == QLatin1Char('"') || before == QLatin1Char('\'') ||
            before == QLatin1Char('('))
            return at;
    }
    return -1;
}

// Where the path that starts at `start` ends: before the first " (", ": ", "; " or ", "
// after it (how the host's lines go on after a path), or at the line's end. Folder names
// with spaces stay in the path.
qsizetype pathEnd(const QString& line, qsizetype start)
{
    qsizetype end = line.size();
    for (const char* after : {" (", ": ", "; ", ", "}) {
        const qsizetype at = line.indexOf(QLatin1String(after), start);
        if (at >= 0 && at < end)
            end = at;
    }
    return end;
}

} // namespace

QString cutConsoleLine(const QString& line, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    const qsizetype start = pathStart(line);
    if (start < 0)
        return metrics.elidedText(line, Qt::ElideRight, width);
    const qsizetype end = pathEnd(line, start);
    const QString before = line.left(start);
    const QString after = line.mid(end);
    const QStringView path = QStringView(line).mid(start, end - start);
    // As many of the path's last parts as fit, from its file name up, each whole.
    QString kept;
    for (qsizetype cut = path.lastIndexOf(QLatin1Char('/')); cut > 0;
         cut = path.lastIndexOf(QLatin1Char('/'), cut - 1)) {
        QString candidate = before + kEllipsis + path.mid(cut).toString() + after;
        if (metrics.horizontalAdvance(candidate) > width)
            break;
        kept = std::move(candidate);
    }
    if (!kept.isEmpty())
        return kept;
    // Not even the file name fits with the words around the path: both ends stay in sight,
    // what happened at the start and the reason at the end.
    const qsizetype last = path.lastIndexOf(QLatin1Char('/'));
    const QString shortest =
        before + (last > 0 ? kEllipsis + path.mid(last).toString() : path.toString()) + after;
    return metrics.elidedText(shortest, Qt::ElideMiddle, width);
}

} // namespace r13
