/*
 * Turns the text of a host script into a list of checked lines, or into a single error. load reads
 * the bytes, limits and decodes them and hands the text to parse; parse takes each line through
 * splitWords and then checkShape, and keeps it only when both accept it. The two helpers give a
 * bare reason, to which parse adds the file and line number. Nothing is run here, and whether a
 * gadget or ID exists is not looked at. The error pointers are written without a null test, so
 * callers must pass a real one.
 */
#include "core/Script.h"
#include "core/MessageCharacters.h"

#include <QFile>

namespace r13 {

namespace {

// A character as an error message shows it: itself, or else its code.
QString shownCharacter(char32_t c)
{
    if (showsAsItself(c))
        return QString::fromUcs4(&c, 1);
    return codeOf(c);
}

// A word as an error message shows it: as written when it is a plain word, else quoted as
// the script quotes it, with the characters a line cannot show given by their codes.
QString shownWord(const QString& word)
{
    // Whole code points, not UTF-16 units: a character outside the 16-bit range would otherwise be
    // judged as two surrogates.
    const QList<uint> characters = word.toUcs4();
    // A bare empty word would vanish and a bare leading # would start a comment, so both are shown
    // in quotes.
    bool plain = !word.isEmpty() && word[0] != u'#';
    for (const char32_t c : characters) {
        if (QChar::isSpace(c) || c == U'"' || c == U'\\' || !showsAsItself(c))
            plain = false;
    }
    if (plain)
        return word;
    QString shown = QStringLiteral("\"");
    // The word a, tab, b is shown as "aU+0009b": the code is there for the reader, it is not an
    // escape that splitWords accepts.
    for (const char32_t c : characters) {
        if (c == U'\n')
            shown += QLatin1String("\\n");
        else if (c == U'"' || c == U'\\')
            shown += QLatin1Char('\\') + QChar(c);
        else
            shown += c == U' ' ? QStringLiteral(" ") : shownCharacter(c);
    }
    return shown + u'"';
}

// Splits one line into words; false with a reason on bad quoting.
bool splitWords(const QString& line, QStringList* words, QString* error)
{
    int i = 0;
    const int n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        // Tested only where a word would begin, so a#b stays one word.
        if (line[i] == QLatin1Char('#'))
            break; // a comment runs to the end of the line
        QString word;
        // A quote, too, counts only at the start of a word: in a"b" the quotes are ordinary
        // characters.
        if (line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i++];
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (c == QLatin1Char('\\')) {
                    if (i >= n) {
                        *error = QStringLiteral("a backslash ends the line");
                        return false;
                    }
                    const QChar e = line[i++];
                    if (e == QLatin1Char('n'))
                        word += QLatin1Char('\n');
                    else if (e == QLatin1Char('"') || e == QLatin1Char('\\'))
                        word += e;
                    else {
                        *error = showsAsItself(e.unicode())
                                     ? QStringLiteral("unknown escape \\%1").arg(e)
                                     : QStringLiteral("unknown escape \\ before %1")
                                           .arg(shownCharacter(e.unicode()));
                        return false;
                    }
                } else {
                    word += c;
                }
            }
            // The loop also ends when the line runs out, and only the flag tells that from a
            // closing quote. A quoted word therefore cannot go on in the next line.
            if (!closed) {
                *error = QStringLiteral("a quoted word is not closed");
                return false;
            }
            // Without this test "a"b would silently become the two words a and b.
            if (i < n && !line[i].isSpace()) {
                *error = QStringLiteral("a quoted word must be followed by a blank");
                return false;
            }
        } else {
            while (i < n && !line[i].isSpace())
                word += line[i++];
        }
        // The word may be empty here, from "" in the script; it still counts as a word.
        words->append(word);
    }
    return true;
}

// Whether the word is a decimal integer that fits an int: 2147483647 passes, 2147483648 and 1x do
// not.
bool isNumber(const QString& word)
{
    bool ok = false;
    word.toInt(&ok);
    return ok;
}

// Checks the number and shape of an action's words.
bool checkShape(const ScriptLine& line, QString* error)
{
    const QString& a = line.action;
    const int count = line.words.size();
    // Hands its condition back after setting the error, so a case can return the result directly.
    auto need = [&](bool ok, const QString& shape) {
        if (!ok)
            *error = QStringLiteral("usage: %1").arg(shape);
        return ok;
    };
    if (a == QLatin1String("command"))
        return need(count == 1, QStringLiteral("command ID"));
    if (a == QLatin1String("select")) {
        if (!need(count >= 1, QStringLiteral("select GADGET ROW...")))
            return false;
        // Word 0 is the gadget, so the rows begin at 1; a gadget with no rows is accepted.
        // isNumber comes first because toInt gives 0 for a word that is no number, which would
        // pass as row 0.
        for (int i = 1; i < count; ++i) {
            if (!isNumber(line.words[i]) || line.words[i].toInt() < 0) {
                *error =
                    QStringLiteral("a row is a position from 0: %1").arg(shownWord(line.words[i]));
                return false;
            }
        }
        return true;
    }
    if (a == QLatin1String("press"))
        return need(count == 1, QStringLiteral("press GADGET"));
    if (a == QLatin1String("menu"))
        return need(count == 1, QStringLiteral("menu ID"));
    if (a == QLatin1String("answer"))
        return need(count == 1 && (line.words[0] == QLatin1String("yes") ||
                                   line.words[0] == QLatin1String("no")),
                    QStringLiteral("answer yes|no"));
    if (a == QLatin1String("expect")) {
        // A bare "expect" gets an empty kind, which matches none of the cases and ends in the
        // usage error instead of reading a missing word.
        const QString kind = count > 0 ? line.words[0] : QString();
        // The count includes the kind itself: "expect rows LIST" has two words and passes with no
        // texts.
        if (kind == QLatin1String("rows"))
            return need(count >= 2, QStringLiteral("expect rows GADGET \"TEXT\"..."));
        if (kind == QLatin1String("console") || kind == QLatin1String("message") ||
            kind == QLatin1String("title"))
            return need(count == 2, QStringLiteral("expect %1 \"TEXT\"").arg(kind));
        *error = QStringLiteral("usage: expect rows|console|message|title ...");
        return false;
    }
    if (a == QLatin1String("screenshot"))
        return need(count == 1, QStringLiteral("screenshot FILE"));
    if (a == QLatin1String("dump") || a == QLatin1String("close") ||
        a == QLatin1String("restart") || a == QLatin1String("quit"))
        return need(count == 0, a);
    *error = QStringLiteral("unknown action %1").arg(shownWord(a));
    return false;
}

} // namespace

// Stops at the first fault; the lines gathered until then are dropped. A text with no actions
// gives a script without lines, not an error.
std::optional<Script> Script::parse(const QString& text, const QString& fileName, QString* error)
{
    Script script;
    script.fileName = fileName;
    // Empty lines stay in the list, so that index + 1 is the line number in the file.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QStringList words;
        QString fault;
        if (!splitWords(line, &words, &fault)) {
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(i + 1).arg(fault);
            return std::nullopt;
        }
        if (words.isEmpty())
            continue;
        ScriptLine entry;
        entry.number = i + 1;
        // Needs the test for an empty list above. Taking the action out leaves just its own words,
        // which is what checkShape counts.
        entry.action = words.takeFirst();
        entry.words = words;
        if (!checkShape(entry, &fault)) {
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(i + 1).arg(fault);
            return std::nullopt;
        }
        script.lines.push_back(entry);
    }
    return script;
}

std::optional<Script> Script::load(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot be read (%2)").arg(fileName, file.errorString());
        return std::nullopt;
    }
    // At most one byte over the limit is read: enough to know the file is too large, and a
    // device that never ends (/dev/zero) cannot make the host read without end.
    QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        *error =
            QStringLiteral("%1: file too large (over %2 bytes)").arg(fileName).arg(kMaxFileSize);
        return std::nullopt;
    }
    // Left in, the mark would become part of the first word of the script.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3); // a byte-order mark from an editor
    // Tested before decoding, because fromUtf8 puts replacement characters in place of bad bytes
    // and reports nothing.
    if (!bytes.isValidUtf8()) {
        *error = QStringLiteral("%1: not UTF-8").arg(fileName);
        return std::nullopt;
    }
    return parse(QString::fromUtf8(bytes), fileName, error);
}

} // namespace r13
