/*
 * Reads a table of texts, one symbol and one quoted text per line, and answers lookups by number.
 * parse splits the bytes into lines, has parseEntry take each entry apart, turns the symbol into
 * its number through the SymbolTable and stores the text under that number. The first fault ends
 * the reading with no table at all, so a caller never holds half of one. The symbols must be known
 * before the texts are read, since a symbol without a number is a fault.
 */
#include "core/StringTable.h"

#include <QList>

namespace r13 {

namespace {

// Whether a message can show the character as itself and stay one readable line.
bool showsAsItself(char32_t c)
{
    // The line and paragraph separators are named because isPrint accepts them, though they can
    // break a message in two.
    const QChar::Category category = QChar::category(c);
    return QChar::isPrint(c) && category != QChar::Separator_Line && category != QChar::Separator_Paragraph;
}

// A character a message cannot show as itself, by its code.
QString codeOf(char32_t c)
{
    // Padded to at least four digits, longer codes stay as they are: a tab gives U+0009, 0x1F600
    // gives U+1F600.
    return QStringLiteral("U+") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0');
}

// ASCII letters only; QChar::isLetter would let in letters of every script.
bool isIdentifierStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || (c >= u'0' && c <= u'9');
}

// Narrower than QChar::isSpace: a no-break space before a symbol is a fault, not indentation.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

struct Entry {
    QString symbol;
    // The escapes are already resolved here.
    QString text;
};

// One non-blank, non-comment line; *what says why it is not an entry.
std::optional<Entry> parseEntry(const QString& line, QString* what)
{
    qsizetype pos = 0;
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    const qsizetype nameStart = pos;
    if (pos < line.size() && isIdentifierStart(line[pos])) {
        while (pos < line.size() && isIdentifierPart(line[pos]))
            ++pos;
    }
    // Nothing was consumed, so the line starts with some other character, such as a digit. In "
    // AB" nameStart is 2 and pos ends at 4, which gives the two characters AB.
    if (pos == nameStart) {
        *what = QStringLiteral("expected a symbol name");
        return std::nullopt;
    }
    Entry entry;
    entry.symbol = line.mid(nameStart, pos - nameStart);
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    // No blank is required before the quote: AB"x" is read like AB "x".
    if (pos >= line.size() || line[pos] != u'"') {
        *what = QStringLiteral("expected '\"' after %1").arg(entry.symbol);
        return std::nullopt;
    }
    ++pos;
    for (;;) {
        if (pos >= line.size()) {
            *what = QStringLiteral("unterminated string");
            return std::nullopt;
        }
        const QChar c = line[pos++];
        if (c == u'"')
            break;
        if (c != u'\\') {
            entry.text.append(c);
            continue;
        }
        // A backslash as the last character has nothing to escape; without this test the next read
        // would pass the end of the line.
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
            // A character outside the 16-bit range takes two units. The second is only looked at,
            // to name the whole character in the error.
            char32_t shown = escaped.unicode();
            if (escaped.isHighSurrogate() && pos < line.size() && line[pos].isLowSurrogate())
                shown = QChar::surrogateToUcs4(escaped, line[pos]);
            *what = showsAsItself(shown) ? QStringLiteral("unknown escape '\\%1'").arg(QString::fromUcs4(&shown, 1))
                                         : QStringLiteral("unknown escape '\\' before %1").arg(codeOf(shown));
            return std::nullopt;
        }
    }
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    // A comment is not allowed here either: // counts only at the start of a line.
    if (pos < line.size()) {
        *what = QStringLiteral("unexpected text after the closing '\"'");
        return std::nullopt;
    }
    return entry;
}

} // namespace

std::optional<StringTable> StringTable::parse(const QByteArray& text, const QString& fileName,
                                              const SymbolTable& symbols, QString* error)
{
    // Lets each fault be reported and returned in one statement; a null error just drops the
    // message.
    auto fail = [&](int line, const QString& what) -> std::optional<StringTable> {
        if (error)
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what);
        return std::nullopt;
    };
    if (text.size() > kMaxFileSize) {
        if (error)
            *error = QStringLiteral("%1: file too large (over %2 bytes)").arg(fileName).arg(kMaxFileSize);
        return std::nullopt;
    }

    StringTable table;
    QHash<int, QString> symbolById; // the entry that claimed each number
    // Splitting before decoding is sound, as the byte of a newline never occurs inside a longer
    // UTF-8 sequence, and it lets a decoding fault name its line.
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
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("//")))
            continue;

        QString what;
        const std::optional<Entry> entry = parseEntry(line, &what);
        if (!entry)
            return fail(lineNumber, what);
        const std::optional<int> id = symbols.value(entry->symbol);
        // Tests whether there is a number, not its value, so a symbol numbered 0 is accepted.
        if (!id)
            return fail(lineNumber, QStringLiteral("unknown symbol %1").arg(entry->symbol));
        // Looked up by number, not by name, to catch two symbols that share one. If A and B are
        // both 7, B is refused with A named; otherwise its text would replace A's.
        auto claimed = symbolById.constFind(*id);
        if (claimed != symbolById.constEnd()) {
            if (*claimed == entry->symbol)
                return fail(lineNumber, QStringLiteral("duplicate entry %1").arg(entry->symbol));
            return fail(lineNumber, QStringLiteral("duplicate entry %1 (same number as %2)").arg(entry->symbol, *claimed));
        }
        symbolById.insert(*id, entry->symbol);
        table.texts_.insert(*id, entry->text);
    }
    return table;
}

// No value means that the table has no such entry; an entry with an empty text gives an empty
// string.
std::optional<QString> StringTable::text(int id) const
{
    auto it = texts_.constFind(id);
    if (it == texts_.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace r13
