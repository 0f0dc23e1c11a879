/*
 * Goes through the names once, in order, with one set of taken characters shared by them all, so
 * earlier entries choose first.
 */
#include "desktop/MenuMnemonics.h"

#include <set>

namespace r13 {

QStringList MenuMnemonics::marked(const QStringList& names)
{
    std::set<QChar> taken;
    QStringList texts;
    texts.reserve(names.size());
    for (const QString& name : names) {
        QString text;
        bool marked = false;
        for (const QChar c : name) {
            if (c == QLatin1Char('&')) {
                text += QStringLiteral("&&");
                continue;
            }
            // The insert runs only while the entry is unmarked, so each takes one character:
            // "Save" and "Sort" become "&Save" and "S&ort".
            if (!marked && c.isLetterOrNumber() && taken.insert(c.toLower()).second) {
                text += QLatin1Char('&');
                marked = true;
            }
            text += c;
        }
        texts << text;
    }
    return texts;
}

} // namespace r13
