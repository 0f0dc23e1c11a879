#pragma once
// The project's own documents as tests read them: a test that holds a document to the code
// it describes (the script actions, the table's answers to a fault) reads it through here.

#include <QString>
#include <QStringList>

namespace r13::test {

// The lines of a file of the source tree, by its path relative to the tree's top; a file
// that cannot be read fails the test and gives no lines.
QStringList projectFileLines(const QString& relativePath);

// The lines of the part of a Markdown file that starts at `heading`, up to the next heading
// of the same level.
QStringList markdownSection(const QStringList& lines, const QString& heading);

// The cell in `column` (0 the first) of each row of the part's first table, the header and
// its rule left out; a row without that column gives none.
QStringList tableColumn(const QStringList& part, int column);
inline QStringList firstTableColumn(const QStringList& part)
{
    return tableColumn(part, 0);
}

} // namespace r13::test
