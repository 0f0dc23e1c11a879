#pragma once
// How the readers of resource files and scripts show a character in an error message: as
// itself where a one-line message can show it, else by its code point; and the one quoting
// every message uses for a text taken from a file or a script.

#include <QChar>
#include <QList>
#include <QString>

namespace r13 {

// Whether a message can show the character as itself and stay one readable line.
inline bool showsAsItself(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return QChar::isPrint(c) && category != QChar::Separator_Line &&
           category != QChar::Separator_Paragraph;
}

// The character by its code point, as "U+00A0".
inline QString codeOf(char32_t c)
{
    return QStringLiteral("U+") +
           QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0');
}

// A text in double quotes as every message quotes a text read from a file or a script (a
// script's word, a menu's title, a row, a console line expected): \n, \" and \\ escaped as
// a script writes them, and every other character that a one-line message cannot show (a
// vertical tab, a form feed, a line separator, a control character) by its code point, so
// that the message stays one line whatever the text holds.
inline QString quotedText(const QString& text)
{
    QString shown = QStringLiteral("\"");
    shown.reserve(text.size() + 2);
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\n')
            shown += QLatin1String("\\n");
        else if (c == U'"' || c == U'\\')
            shown += QLatin1Char('\\') + QChar(c);
        else if (c == U' ' || showsAsItself(c))
            shown += QString::fromUcs4(&c, 1);
        else
            shown += codeOf(c);
    }
    return shown + u'"';
}

} // namespace r13
