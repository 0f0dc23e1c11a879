/*
 * Reads a document of the source tree as lines and narrows them in steps: a file's lines, then the
 * section under one heading, then one column of that section's first table. Each step takes the
 * list the step before gave, and an empty list passes through to an empty result.
 */
#include "support/ProjectDocs.h"

#include <gtest/gtest.h>

#include <QFile>

namespace r13::test {

QStringList projectFileLines(const QString& relativePath)
{
    QFile file(QStringLiteral(R13_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << relativePath.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

QStringList markdownSection(const QStringList& lines, const QString& heading)
{
    const qsizetype start = lines.indexOf(heading);
    if (start < 0)
        return {};
    // For "## Actions" the level is "## ", so a "### Detail" line stays in the part and the next
    // "## " line ends it.
    const QString level = heading.section(u' ', 0, 0) + u' ';
    QStringList part;
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(level); ++i)
        part << lines[i];
    return part;
}

QStringList tableColumn(const QStringList& part, int column)
{
    QStringList cells;
    bool inTable = false;
    int row = 0;
    for (const QString& line : part) {
        if (!line.startsWith(u'|')) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        if (row++ < 2)
            continue; // the header and its rule
        // A cell ends at the next '|' that Markdown does not read as "\|".
        qsizetype start = 0;
        // In "| a | b |" column 1 is found by moving start from 0 to the bar at 4; the next bar is
        // at 8, and the three characters between them trim to "b".
        for (int at = 0; at <= column && start < line.size(); ++at) {
            qsizetype end = start + 1;
            while (end < line.size() && !(line[end] == u'|' && line[end - 1] != u'\\'))
                ++end;
            if (end >= line.size())
                break; // the row has no such column
            if (at == column)
                cells << line.mid(start + 1, end - start - 1).trimmed();
            start = end;
        }
    }
    return cells;
}

} // namespace r13::test
