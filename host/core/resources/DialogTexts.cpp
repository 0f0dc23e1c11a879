/*
 * Turns the bytes of one dialog texts file into a list of object, property and text entries.
 * EntryLines::read does the scanning and calls back once per entry; the callback splits the name,
 * checks the property and refuses repeats. The first refusal ends the parse with no result, so a
 * caller never gets half a file.
 */
#include "core/resources/DialogTexts.h"

#include "core/resources/EntryLines.h"

#include <QSet>

namespace r13 {

const QStringList& DialogTexts::properties()
{
    static const QStringList names = {
        QStringLiteral("text"),      QStringLiteral("title"),     QStringLiteral("toolTip"),
        QStringLiteral("statusTip"), QStringLiteral("whatsThis"), QStringLiteral("windowTitle"),
    };
    return names;
}

std::optional<DialogTexts> DialogTexts::parse(const QByteArray& text, const QString& fileName,
                                              QString* error)
{
    DialogTexts texts;
    texts.fileName_ = fileName;
    QSet<QString> seen;
    const auto take = [&](const EntryLines::Entry& line, QString* what) {
        // The Dotted mode lets through only names with exactly one dot, since identifiers hold
        // none: in IDC_OK.text it stands at 6, giving IDC_OK and text.
        const qsizetype dot = line.name.indexOf(u'.');
        Entry entry;
        entry.line = line.line;
        entry.object = line.name.left(dot);
        entry.property = line.name.mid(dot + 1);
        entry.text = line.text;
        if (!properties().contains(entry.property)) {
            *what = QStringLiteral("unknown property %1 (a dialog text sets one of %2)")
                        .arg(entry.property, properties().join(QStringLiteral(", ")));
            return false;
        }
        if (seen.contains(line.name)) {
            *what = QStringLiteral("duplicate entry %1").arg(line.name);
            return false;
        }
        seen.insert(line.name);
        texts.entries_.push_back(std::move(entry));
        return true;
    };
    if (!EntryLines::read(text, fileName, kMaxFileSize, EntryLines::Names::Dotted, take, error))
        return std::nullopt;
    return texts;
}

} // namespace r13
