#include "core/script/Script.h"
#include "core/common/MessageCharacters.h"
#include "core/files/FileOps.h"
#include "core/script/ScriptGrammar.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace r13 {

namespace {

// A character as an error message shows it: itself, or else its code.
QString shownCharacter(char32_t c)
{
    if (showsAsItself(c))
        return QString::fromUcs4(&c, 1);
    return codeOf(c);
}

} // namespace

QString Script::shownWord(const QString& word)
{
    bool plain = !word.isEmpty() && word[0] != u'#';
    for (const char32_t c : word.toUcs4()) {
        if (QChar::isSpace(c) || c == U'"' || c == U'\\' || !showsAsItself(c))
            plain = false;
    }
    return plain ? word : quotedText(word);
}

QString Script::quoted(const QString& text)
{
    return quotedText(text);
}

namespace {

// Splits one line into words, noting which were quoted; false with a reason on bad quoting.
bool splitWords(const QString& line, QStringList* words, QList<bool>* quoted, QString* error)
{
    int i = 0;
    const int n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        if (line[i] == QLatin1Char('#'))
            break; // a comment runs to the end of the line
        QString word;
        quoted->append(line[i] == QLatin1Char('"'));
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
            if (!closed) {
                *error = QStringLiteral("a quoted word is not closed");
                return false;
            }
            if (i < n && !line[i].isSpace()) {
                *error = QStringLiteral("a quoted word must be followed by a blank");
                return false;
            }
        } else {
            while (i < n && !line[i].isSpace())
                word += line[i++];
        }
        words->append(word);
    }
    return true;
}

} // namespace

std::optional<Script> Script::parse(const QString& text, const QString& fileName, QString* error)
{
    Script script;
    script.fileName = fileName;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QStringList words;
        QList<bool> quoted;
        QString fault;
        if (!splitWords(line, &words, &quoted, &fault)) {
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(i + 1).arg(fault);
            return std::nullopt;
        }
        if (words.isEmpty())
            continue;
        ScriptLine entry;
        entry.number = i + 1;
        entry.action = words.takeFirst();
        quoted.removeFirst();
        entry.words = words;
        entry.quoted = quoted;
        if (!checkScriptLine(entry, &fault)) {
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(i + 1).arg(fault);
            return std::nullopt;
        }
        script.lines.push_back(entry);
    }
    return script;
}

std::optional<Script> Script::load(const NativePath& path, QString* error, int stopFd)
{
    const QString fileName = pathToText(path);
    auto unreadable = [&] {
        *error = QStringLiteral("%1: cannot be read (%2)")
                     .arg(fileName, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    };
    // Without blocking: a FIFO without a writer would hold the open, where no signal could
    // end the wait. The read waits for the writer instead, and for the end of its text.
    const int fd = openPath(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return unreadable();
    QByteArray bytes;
    const bool read = readUpToUnless(fd, kMaxFileSize, bytes, stopFd);
    const int reason = errno;
    ::close(fd);
    if (!read) {
        errno = reason;
        return unreadable();
    }
    if (bytes.size() > kMaxFileSize) {
        *error =
            QStringLiteral("%1: file too large (over %2 bytes)").arg(fileName).arg(kMaxFileSize);
        return std::nullopt;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3); // a byte-order mark from an editor
    if (!bytes.isValidUtf8()) {
        *error = QStringLiteral("%1: not UTF-8").arg(fileName);
        return std::nullopt;
    }
    return parse(QString::fromUtf8(bytes), fileName, error);
}

} // namespace r13
