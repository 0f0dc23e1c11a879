#pragma once
// How the readers of resource files and scripts show a character in an error message: as
// itself where a one-line message can show it, else by its code point.

#include <QChar>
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

} // namespace r13
