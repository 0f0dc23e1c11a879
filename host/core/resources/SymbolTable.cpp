#include "core/resources/SymbolTable.h"
#include "core/common/MessageCharacters.h"

#include <algorithm>
#include <limits>

namespace r13 {

namespace {

// A character as an error message shows it: 'itself', or else its code.
QString shownCharacter(char32_t c)
{
    if (showsAsItself(c))
        return QLatin1Char('\'') + QString::fromUcs4(&c, 1) + QLatin1Char('\'');
    return codeOf(c);
}

bool isIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isIdentifierPart(char c)
{
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

// A C header cut into the few tokens an enum needs, with the line of each.
class Lexer {
public:
    enum class Kind { Identifier, Number, Punctuation, End, Invalid };
    struct Token {
        Kind kind = Kind::End;
        QByteArray text;
        int line = 1;
    };

    explicit Lexer(const QByteArray& text) : text_(text)
    {
        if (text_.startsWith("\xEF\xBB\xBF"))
            pos_ = 3; // a byte-order mark from an editor
    }

    // The next token; an unterminated comment or a stray character gives Invalid with
    // *what set.
    Token next(QString* what)
    {
        skipSpaceAndComments(what);
        Token token;
        token.line = line_;
        if (!what->isEmpty()) {
            token.kind = Kind::Invalid;
            return token;
        }
        if (pos_ >= text_.size())
            return token;
        const char c = text_[pos_];
        if (isIdentifierStart(c) || (c >= '0' && c <= '9')) {
            const qsizetype start = pos_;
            while (pos_ < text_.size() && isIdentifierPart(text_[pos_]))
                ++pos_;
            token.kind = isIdentifierStart(c) ? Kind::Identifier : Kind::Number;
            token.text = text_.mid(start, pos_ - start);
            return token;
        }
        if (c == '{' || c == '}' || c == '=' || c == ',' || c == ';' || c == '-') {
            ++pos_;
            token.kind = Kind::Punctuation;
            token.text = QByteArray(1, c);
            return token;
        }
        token.kind = Kind::Invalid;
        *what = QStringLiteral("unexpected character %1").arg(shownCharacter(characterAt(pos_)));
        return token;
    }

private:
    void skipSpaceAndComments(QString* what)
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
                atLineStart_ = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '#' && atLineStart_) {
                skipDirective();
            } else if (startsWith("//")) {
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else if (startsWith("/*")) {
                const int startLine = line_;
                const qsizetype end = text_.indexOf("*/", pos_ + 2);
                if (end < 0) {
                    line_ = startLine;
                    *what = QStringLiteral("unterminated comment");
                    return;
                }
                line_ +=
                    static_cast<int>(std::count(text_.cbegin() + pos_, text_.cbegin() + end, '\n'));
                pos_ = end + 2;
            } else {
                atLineStart_ = false;
                return;
            }
        }
    }

    // The whole character that starts at `at`: the text is valid UTF-8 by now.
    char32_t characterAt(qsizetype at) const
    {
        const uchar lead = static_cast<uchar>(text_[at]);
        const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const QList<uint> characters = QString::fromUtf8(text_.mid(at, length)).toUcs4();
        return characters.isEmpty() ? U'\uFFFD' : characters.first();
    }

    // Whether the text at the current position starts with these two characters; compared in
    // place, as this runs for every character between tokens.
    bool startsWith(const char (&two)[3]) const
    {
        return pos_ + 1 < text_.size() && text_[pos_] == two[0] && text_[pos_ + 1] == two[1];
    }

    // A preprocessor line, with its backslash continuations.
    void skipDirective()
    {
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
                ++line_;
                pos_ += 2;
            } else {
                ++pos_;
            }
        }
    }

    const QByteArray& text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
};

// A C integer literal (decimal, 0x hex, 0 octal) without suffixes, within int range.
std::optional<long long> parseNumber(const QByteArray& text, bool negative)
{
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, 0); // base 0: C prefixes
    if (!ok)
        return std::nullopt;
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    if (magnitude > static_cast<qulonglong>(limit))
        return std::nullopt;
    const long long value = static_cast<long long>(magnitude);
    return negative ? -value : value;
}

// The first line that is not valid UTF-8, or 0.
int firstLineNotUtf8(const QByteArray& text)
{
    int line = 1;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (!QByteArrayView(text.constData() + start, end - start).isValidUtf8())
            return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

} // namespace

std::optional<SymbolTable> SymbolTable::parse(const QByteArray& text, const QString& fileName,
                                              QString* error)
{
    auto fail = [&](int line, const QString& what) -> std::optional<SymbolTable> {
        if (error)
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what);
        return std::nullopt;
    };
    if (text.size() > kMaxFileSize) {
        if (error)
            *error = QStringLiteral("%1: file too large (over %2 bytes)")
                         .arg(fileName)
                         .arg(kMaxFileSize);
        return std::nullopt;
    }
    if (const int line = firstLineNotUtf8(text))
        return fail(line, QStringLiteral("not UTF-8"));

    SymbolTable table;
    Lexer lexer(text);
    QString what;
    auto next = [&]() { return lexer.next(&what); };
    auto isPunct = [](const Lexer::Token& t, char c) {
        return t.kind == Lexer::Kind::Punctuation && t.text.size() == 1 && t.text[0] == c;
    };

    for (Lexer::Token token = next(); token.kind != Lexer::Kind::End; token = next()) {
        if (token.kind == Lexer::Kind::Invalid)
            return fail(token.line, what);
        if (token.kind != Lexer::Kind::Identifier || token.text != "enum")
            return fail(
                token.line,
                QStringLiteral("expected 'enum', found '%1'").arg(QString::fromUtf8(token.text)));
        const int enumLine = token.line;

        token = next();
        if (token.kind == Lexer::Kind::Identifier)
            token = next(); // a tag name
        if (token.kind == Lexer::Kind::Invalid)
            return fail(token.line, what);
        if (!isPunct(token, '{'))
            return fail(token.line, QStringLiteral("expected '{' after 'enum'"));

        long long nextValue = 0;
        for (;;) {
            token = next();
            if (token.kind == Lexer::Kind::Invalid)
                return fail(token.line, what);
            if (token.kind == Lexer::Kind::End)
                return fail(enumLine, QStringLiteral("unterminated enum"));
            if (isPunct(token, '}'))
                break; // an empty enum, or a trailing comma before '}'
            if (token.kind != Lexer::Kind::Identifier)
                return fail(token.line, QStringLiteral("expected a symbol name, found '%1'")
                                            .arg(QString::fromUtf8(token.text)));
            const QString name = QString::fromLatin1(token.text);
            const int nameLine = token.line;

            token = next();
            if (isPunct(token, '=')) {
                token = next();
                const bool negative = isPunct(token, '-');
                if (negative)
                    token = next();
                if (token.kind == Lexer::Kind::Invalid)
                    return fail(token.line, what);
                if (token.kind != Lexer::Kind::Number)
                    return fail(token.line, QStringLiteral("expected a number after '='"));
                const std::optional<long long> value = parseNumber(token.text, negative);
                if (!value)
                    return fail(token.line, QStringLiteral("invalid number '%1%2'")
                                                .arg(negative ? QStringLiteral("-") : QString(),
                                                     QString::fromUtf8(token.text)));
                nextValue = *value;
                token = next();
            }
            if (nextValue > std::numeric_limits<int>::max())
                return fail(nameLine, QStringLiteral("value of %1 out of range").arg(name));
            if (table.valueByName_.contains(name))
                return fail(nameLine, QStringLiteral("duplicate symbol %1").arg(name));
            const int value = static_cast<int>(nextValue);
            table.symbols_.push_back(Symbol{name, value, nameLine});
            table.valueByName_.insert(name, value);
            if (!table.firstNameByValue_.contains(value))
                table.firstNameByValue_.insert(value, name);
            ++nextValue;

            if (token.kind == Lexer::Kind::Invalid)
                return fail(token.line, what);
            if (token.kind == Lexer::Kind::End)
                return fail(enumLine, QStringLiteral("unterminated enum"));
            if (isPunct(token, '}'))
                break;
            if (!isPunct(token, ','))
                return fail(token.line, QStringLiteral("expected ',' or '}' after %1").arg(name));
        }

        token = next();
        if (token.kind == Lexer::Kind::Invalid)
            return fail(token.line, what);
        if (!isPunct(token, ';'))
            return fail(token.line, QStringLiteral("expected ';' after the enum"));
    }
    return table;
}

std::optional<int> SymbolTable::value(const QString& name) const
{
    auto it = valueByName_.constFind(name);
    if (it == valueByName_.constEnd())
        return std::nullopt;
    return *it;
}

QString SymbolTable::name(int value) const
{
    return firstNameByValue_.value(value);
}

} // namespace r13
