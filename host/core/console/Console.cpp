#include "core/console/Console.h"

#include "core/console/CrashGuard.h"
#include "core/console/ProcessEnd.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <limits>

namespace r13 {

QString oneLine(const QString& text)
{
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
            line.append(QStringLiteral("\\x%1").arg(unsigned(unit), 2, 16, QLatin1Char('0')));
        } else {
            line.append(QStringLiteral("\\u%1").arg(unsigned(unit), 4, 16, QLatin1Char('0')));
        }
    }
    return line;
}

QString shortenedLine(const QString& line, qsizetype maxLine)
{
    if (line.size() <= maxLine)
        return line;
    // The mark's length with the largest count a QString can have; the rest is shared out,
    // a little more of it to the beginning.
    const QString widest = QStringLiteral("[... %1 characters left out ...]")
                               .arg(std::numeric_limits<qsizetype>::max());
    const qsizetype room = std::max<qsizetype>(maxLine - widest.size(), 2);
    qsizetype head = room - room / 2;
    qsizetype tail = room / 2;
    if (line[head - 1].isHighSurrogate())
        --head;
    if (line[line.size() - tail].isLowSurrogate())
        --tail;
    qsizetype left = 0;
    for (qsizetype i = head; i < line.size() - tail; ++i) {
        if (!line[i].isLowSurrogate() || i == head || !line[i - 1].isHighSurrogate())
            ++left;
    }
    return line.left(head) + QStringLiteral("[... %1 characters left out ...]").arg(left) +
           line.right(tail);
}

namespace {

// Writes and flushes `size` bytes; false when they could not be written. Standard output
// that cannot be written ends the host in order and is not written to again.
bool writeBytes(std::FILE* out, const char* bytes, size_t size)
{
    if (out == stdout && ProcessEnd::outputLost())
        return false;
    errno = 0;
    const bool written = std::fwrite(bytes, 1, size, out) == size && std::fflush(out) == 0;
    if (!written && out == stdout)
        ProcessEnd::outputFailed(errno != 0 ? errno : EIO);
    return written;
}

// Gathered lines are written when the next one would not fit.
constexpr size_t kHeldBytes = 64 * 1024;

} // namespace

bool writeLine(std::FILE* out, const QString& line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    return writeBytes(out, bytes.constData(), static_cast<size_t>(bytes.size()));
}

Console::Console(std::FILE* out, qsizetype maxLine) : out_(out), maxLine_(maxLine)
{
}

Console::~Console()
{
    release();
}

void Console::hold()
{
    if (held_ || !out_)
        return;
    if (!heldBytes_)
        heldBytes_.reset(new char[kHeldBytes]);
    held_ = true;
    setCrashHeldOutput(::fileno(out_), heldBytes_.get(), &heldSize_);
}

void Console::release()
{
    if (!held_)
        return;
    writeHeld();
    held_ = false;
    setCrashHeldOutput(-1, nullptr, nullptr);
}

void Console::moduleRunning(bool running)
{
    if (running && !moduleRunning_)
        writeHeld();
    moduleRunning_ = running;
}

void Console::writeHeld()
{
    const size_t size = heldSize_.load();
    if (size == 0)
        return;
    // Emptied first: were the write itself to crash, the report must not write it again.
    heldSize_.store(0);
    writeBytes(out_, heldBytes_.get(), size);
}

namespace {

bool fitsInLatin1(const QString& line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// A line of Latin-1 units as UTF-8 at `out`, which has room for two bytes a unit; returns
// the end.
char* latin1ToUtf8(const QString& line, char* out)
{
    for (const QChar c : line) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

} // namespace

void Console::print(const QString& text)
{
    const QString line = oneLine(text);
    const bool narrow = fitsInLatin1(line);
    // What is written is cut to the console's length; what is kept stays whole.
    const QString shown = shortenedLine(line, maxLine_);
    const bool shownNarrow = shown.size() == line.size() ? narrow : fitsInLatin1(shown);
    // At most two bytes a unit and the line's end.
    const size_t most = 2 * static_cast<size_t>(shown.size()) + 1;
    if (out_ && gathering() && shownNarrow && most <= kHeldBytes) {
        if (heldSize_.load() + most > kHeldBytes)
            writeHeld();
        // The bytes first, then the size that covers them: a crash report in between
        // writes what was there before.
        const size_t used = heldSize_.load();
        char* end = latin1ToUtf8(shown, heldBytes_.get() + used);
        *end++ = '\n';
        heldSize_.store(static_cast<size_t>(end - heldBytes_.get()));
    } else if (out_) {
        writeHeld(); // in the order printed
        writeLine(out_, shown);
    }
    keep(line, narrow);
    // Copy the list: a listener may add or remove listeners while we walk it.
    const std::vector<Entry> listeners = listeners_;
    for (const Entry& entry : listeners)
        entry.listener(line);
}

void Console::keep(const QString& line, bool narrow)
{
    if (narrow) {
        scratch_.resize(static_cast<size_t>(line.size()));
        std::transform(line.begin(), line.end(), scratch_.begin(),
                       [](QChar c) { return static_cast<char>(c.unicode()); });
        lines_.append(scratch_);
    } else {
        lines_.append(std::string_view(reinterpret_cast<const char*>(line.utf16()),
                                       static_cast<size_t>(line.size()) * sizeof(char16_t)));
    }
    wide_.push_back(!narrow);
}

QString Console::line(size_t index) const
{
    const std::string_view bytes = lines_[index];
    if (!wide_[index])
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The units were kept as bytes, and may not lie on a unit's alignment.
    QString line(static_cast<qsizetype>(bytes.size() / sizeof(char16_t)), Qt::Uninitialized);
    if (!bytes.empty())
        std::memcpy(line.data(), bytes.data(), bytes.size());
    return line;
}

bool Console::printed(const QString& line) const
{
    for (size_t i = 0; i < lineCount(); ++i) {
        const std::string_view bytes = lines_[i];
        const bool same =
            wide_[i]
                ? bytes.size() == static_cast<size_t>(line.size()) * sizeof(char16_t) &&
                      (bytes.empty() || std::memcmp(bytes.data(), line.utf16(), bytes.size()) == 0)
                : QLatin1String(bytes.data(), static_cast<qsizetype>(bytes.size())) == line;
        if (same)
            return true;
    }
    return false;
}

QStringList Console::lines() const
{
    QStringList all;
    all.reserve(static_cast<qsizetype>(lineCount()));
    for (size_t i = 0; i < lineCount(); ++i)
        all.append(line(i));
    return all;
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
