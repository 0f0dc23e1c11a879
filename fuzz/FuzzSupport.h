#pragma once
// What the fuzz targets share: a broken promise aborts (libFuzzer then keeps the input as a
// crash), the shape every parser error must have, the split of one input into two files,
// and an in-memory file for the readers that take a path.

#include "core/resources/SymbolTable.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace r13fuzz {

[[noreturn]] inline void brokenPromise(const char* promise, const QString& detail)
{
    std::fprintf(stderr, "broken promise: %s\n  %s\n", promise, detail.toUtf8().constData());
    std::abort();
}

// Checked in every build type: the targets exist to find these.
#define R13_FUZZ_EXPECT(condition, detail)                                                         \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::r13fuzz::brokenPromise(#condition, (detail));                                        \
    } while (0)

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// False when the text would show as more than one line on a console or in an editor.
inline bool isOneLine(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) ||
            c == QChar(0x2028) || c == QChar(0x2029))
            return false;
    }
    return true;
}

// The number of lines an editor shows for `text`: every "\n" ends one and, when
// countLoneReturns, so does every "\r" not followed by "\n" (XML reads it as a line end).
inline int lineCount(const QByteArray& text, bool countLoneReturns)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            ++lines;
        else if (countLoneReturns && text[i] == '\r' &&
                 (i + 1 == text.size() || text[i + 1] != '\n'))
            ++lines;
    }
    return lines;
}

// Every parser of the host promises a failure message of one line that names the file and,
// unless the file was refused for its size, a line of it: "<file>:<line>: <what>".
inline void expectParseError(const QString& error, const QString& fileName, int lines)
{
    R13_FUZZ_EXPECT(!error.isEmpty(), QStringLiteral("a failed parse left no error"));
    R13_FUZZ_EXPECT(isOneLine(error), QStringLiteral("error of more than one line: ") + error);
    R13_FUZZ_EXPECT(error.startsWith(fileName + u':'),
                    QStringLiteral("error does not name the file: ") + error);
    const QString rest = error.mid(fileName.size() + 1);
    if (rest.startsWith(QLatin1String(" file too large")))
        return;
    static const QRegularExpression shape(QStringLiteral("^([1-9][0-9]*): \\S"));
    const QRegularExpressionMatch match = shape.match(rest);
    R13_FUZZ_EXPECT(match.hasMatch(), QStringLiteral("error is not \"file:line: what\": ") + error);
    bool ok = false;
    const int line = match.captured(1).toInt(&ok);
    R13_FUZZ_EXPECT(ok && line <= lines,
                    QStringLiteral("error names line %1 of a text of %2 lines: %3")
                        .arg(match.captured(1))
                        .arg(lines)
                        .arg(error));
}

// A text written back in the quoting scripts and string tables share: in double quotes,
// with \n, \" and \\ escaped.
inline QString quotedText(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'"' || c == u'\\')
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out + u'"';
}

// A target that reads a file together with the plug-in's symbols takes both from one input:
// the symbols file, this separator, then the other file. The seeds are made that way.
inline constexpr char kSeparator[] = "\n--8<--\n";

struct TwoFiles {
    QByteArray symbols;
    QByteArray other;
};

inline TwoFiles splitInput(const QByteArray& input)
{
    const qsizetype at = input.indexOf(kSeparator);
    if (at < 0)
        return TwoFiles{QByteArray(), input};
    return TwoFiles{input.left(at), input.mid(at + qsizetype(sizeof kSeparator) - 1)};
}

// The symbols of the first part when they parse; otherwise (a mutation broke them) a table
// made from the identifiers of the other file, so that its entries still meet known
// symbols: numbered from 20000, every fourth sharing its predecessor's number. Tables of
// first parts are kept, since most mutations change only the other file and the symbols
// reader has a target of its own.
inline r13::SymbolTable symbolsFor(const TwoFiles& files)
{
    static std::map<QByteArray, std::optional<r13::SymbolTable>> parsed;
    if (!files.symbols.isEmpty()) {
        auto it = parsed.find(files.symbols);
        if (it == parsed.end()) {
            if (parsed.size() >= 512)
                parsed.clear();
            it =
                parsed
                    .emplace(files.symbols,
                             r13::SymbolTable::parse(files.symbols, QStringLiteral("s.h"), nullptr))
                    .first;
        }
        if (it->second)
            return *it->second;
    }
    auto isStart = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    auto isPart = [&](char c) { return isStart(c) || (c >= '0' && c <= '9'); };
    QByteArray header("enum {\n");
    QSet<QByteArray> seen;
    int value = 20000;
    const QByteArray& text = files.other;
    for (qsizetype i = 0; i < text.size() && seen.size() < 64;) {
        if (!isStart(text[i]) || (i > 0 && isPart(text[i - 1]))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isPart(text[end]))
            ++end;
        const QByteArray name = text.mid(i, end - i);
        i = end;
        if (name.size() > 64 || name == "enum" || seen.contains(name))
            continue;
        seen.insert(name);
        if (seen.size() % 4 != 0)
            ++value;
        header += name + " = " + QByteArray::number(value) + ",\n";
    }
    header += "};";
    std::optional<r13::SymbolTable> table =
        r13::SymbolTable::parse(header, QStringLiteral("made.h"), nullptr);
    return table ? std::move(*table) : r13::SymbolTable();
}

// A file in memory that the readers taking a path open as "/proc/self/fd/N", so that every
// execution skips the disk and leaves nothing behind.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("r13fuzz", MFD_CLOEXEC))
    {
        if (fd_ < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { ::close(fd_); }

    void write(const uint8_t* data, size_t size)
    {
        if (::ftruncate(fd_, 0) != 0 ||
            (size > 0 && ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))) {
            std::perror("memory file");
            std::abort();
        }
    }
    const std::string& path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

} // namespace r13fuzz
