/*
 * Reads lines of the form NAME "text" and hands them one by one to a callback. read() checks the
 * size, splits the bytes into lines, skips blank and comment lines and passes the others to
 * parseEntry, which walks a line with a single position from the name to the closing quote. An
 * entry is delivered before the next line is looked at, so a caller that gets false may already
 * have taken the entries above the fault and must discard them itself.
 */
#include "core/resources/EntryLines.h"
#include "core/common/MessageCharacters.h"

#include <QList>

#include <optional>

namespace r13 {

namespace {

// Compares ASCII ranges directly, because QChar::isLetter would also accept letters such as é.
bool isIdentifierStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || (c >= u'0' && c <= u'9');
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Moves pos past an identifier; false when none starts there.
bool skipIdentifier(const QString& line, qsizetype& pos)
{
    // A failed call leaves pos untouched, which the error messages of parseEntry rely on when they
    // quote the name read so far.
    if (pos >= line.size() || !isIdentifierStart(line[pos]))
        return false;
    while (pos < line.size() && isIdentifierPart(line[pos]))
        ++pos;
    return true;
}

// One non-blank, non-comment line; *what says why it is not an entry.
std::optional<EntryLines::Entry> parseEntry(const QString& line, EntryLines::Names names,
                                            QString* what)
{
    const bool dotted = names == EntryLines::Names::Dotted;
    qsizetype pos = 0;
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    const qsizetype nameStart = pos;
    if (!skipIdentifier(line, pos)) {
        *what = dotted ? QStringLiteral("expected an object name")
                       : QStringLiteral("expected a symbol name");
        return std::nullopt;
    }
    if (dotted) {
        // The comma expression steps over the dot before the second identifier is read, and runs
        // only when a dot is there. So IDC_OK is quoted in the message without a dot, while
        // IDC_OK. with nothing after it is quoted with its dot.
        if (pos >= line.size() || line[pos] != u'.' || (++pos, !skipIdentifier(line, pos))) {
            *what = QStringLiteral("expected NAME.property, such as IDC_OK.text, after %1")
                        .arg(line.mid(nameStart, pos - nameStart));
            return std::nullopt;
        }
    }
    EntryLines::Entry entry;
    entry.name = line.mid(nameStart, pos - nameStart);
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    if (pos >= line.size() || line[pos] != u'"') {
        *what = QStringLiteral("expected '\"' after %1").arg(entry.name);
        return std::nullopt;
    }
    ++pos;
    for (;;) {
        if (pos >= line.size()) {
            *what = QStringLiteral("unterminated string");
            return std::nullopt;
        }
        // The character is consumed before it is examined, so pos already stands past the closing
        // quote when the loop ends.
        const QChar c = line[pos++];
        if (c == u'"')
            break;
        if (c != u'\\') {
            entry.text.append(c);
            continue;
        }
        if (pos >= line.size()) {
            *what = QStringLiteral("unterminated string");
            return std::nullopt;
        }
        const QChar escaped = line[pos++];
        if (escaped == u'n') {
            entry.text.append(u'\n');
        } else if (escaped == u'"' || escaped == u'\\') {
            entry.text.append(escaped);
        } else {
            // A character beyond the 16-bit range takes two QChars; joining the pair lets the
            // message show or number the whole character instead of half of it.
            char32_t shown = escaped.unicode();
            if (escaped.isHighSurrogate() && pos < line.size() && line[pos].isLowSurrogate())
                shown = QChar::surrogateToUcs4(escaped, line[pos]);
            *what = showsAsItself(shown)
                        ? QStringLiteral("unknown escape '\\%1'").arg(QString::fromUcs4(&shown, 1))
                        : QStringLiteral("unknown escape '\\' before %1").arg(codeOf(shown));
            return std::nullopt;
        }
    }
    // Trailing blanks are allowed and nothing else, so a // note after the closing quote is a
    // fault, not a comment.
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    if (pos < line.size()) {
        *what = QStringLiteral("unexpected text after the closing '\"'");
        return std::nullopt;
    }
    return entry;
}

} // namespace

bool EntryLines::read(const QByteArray& text, const QString& fileName, qsizetype maxSize,
                      Names names, const Take& take, QString* error)
{
    auto fail = [&](int line, const QString& what) {
        if (error)
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what);
        return false;
    };
    if (text.size() > maxSize) {
        if (error)
            *error =
                QStringLiteral("%1: file too large (over %2 bytes)").arg(fileName).arg(maxSize);
        return false;
    }

    // Splitting before decoding works because the byte of a line break never occurs inside a
    // longer UTF-8 sequence, and it lets an encoding fault be reported with its line.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index) + 1;
        QByteArray bytes = lines[index];
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (index == 0 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3); // a byte-order mark from an editor
        if (!bytes.isValidUtf8())
            return fail(lineNumber, QStringLiteral("not UTF-8"));
        const QString line = QString::fromUtf8(bytes);
        // The trimmed copy only decides whether to skip; parseEntry gets the full line and passes
        // over its leading blanks itself.
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("//")))
            continue;

        QString what;
        std::optional<Entry> entry = parseEntry(line, names, &what);
        if (!entry)
            return fail(lineNumber, what);
        // parseEntry does not know the line number, so it is set here, before the callback copies
        // the entry.
        entry->line = lineNumber;
        if (!take(*entry, &what))
            return fail(lineNumber, what);
    }
    return true;
}

} // namespace r13
