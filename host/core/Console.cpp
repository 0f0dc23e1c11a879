/*
 * Turns each printed text into a single escaped line, writes it to an optional stream, stores it
 * and then hands it to the listeners. A failed write does not stop the later steps. Failures on
 * stdout are reported to ProcessEnd, whose lost-output state makes later stdout writes return
 * early.
 */
#include "core/Console.h"

#include "core/ProcessEnd.h"

#include <QByteArray>

#include <cerrno>

#include <algorithm>

namespace r13 {

QString oneLine(const QString& text)
{
    // Covers the C0 and C1 controls, DEL and the Unicode line and paragraph separators, which
    // could otherwise break the line.
    auto needsEscape = [](char16_t c) {
        return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
    };
    if (std::none_of(text.begin(), text.end(), [&](QChar c) { return needsEscape(c.unicode()); }))
        return text;
    QString line;
    line.reserve(text.size() + 16);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (!needsEscape(unit)) {
            line.append(c);
        } else if (unit == u'\n') {
            line.append(QLatin1String("\\n"));
        } else if (unit == u'\r') {
            line.append(QLatin1String("\\r"));
        } else if (unit == u'\t') {
            line.append(QLatin1String("\\t"));
        } else if (unit < 0x100) {
            // Padded to two hex digits, so 0x07 gives \x07 and 0x1B gives \x1b; U+2028 takes the
            // four-digit form below.
            line.append(QStringLiteral("\\x%1").arg(unsigned(unit), 2, 16, QLatin1Char('0')));
        } else {
            line.append(QStringLiteral("\\u%1").arg(unsigned(unit), 4, 16, QLatin1Char('0')));
        }
    }
    return line;
}

bool writeLine(std::FILE* out, const QString& line)
{
    if (out == stdout && ProcessEnd::outputLost())
        return false;
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    // Cleared first so that a stale error is not reported; if the failure sets none, EIO stands
    // in.
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()),
                                     out) == static_cast<size_t>(bytes.size()) &&
                         std::fflush(out) == 0;
    if (!written && out == stdout)
        ProcessEnd::outputFailed(errno != 0 ? errno : EIO);
    return written;
}

Console::Console(std::FILE* out) : out_(out)
{
}

void Console::print(const QString& text)
{
    QString line = oneLine(text);
    if (out_)
        writeLine(out_, line);
    // Kept at its own size: a line built by appending carries spare room, and a large
    // tree's load report keeps tens of thousands of lines.
    line.squeeze();
    // Stored before the listeners run, so a listener that reads the lines finds this one, and one
    // that prints adds its line after it.
    lines_.append(line);
    // Copy the list: a listener may add or remove listeners while we walk it.
    const std::vector<Entry> listeners = listeners_;
    // Because of the copy, a listener removed during this walk still receives the current line,
    // and one added meanwhile starts with the next.
    for (const Entry& entry : listeners)
        entry.listener(line);
}

int Console::addListener(Listener listener)
{
    const int id = nextListenerId_++;
    listeners_.push_back(Entry{id, std::move(listener)});
    return id;
}

void Console::removeListener(int id)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const Entry& entry) { return entry.id == id; }),
                     listeners_.end());
}

} // namespace r13
