#pragma once
// The line format a plug-in's texts are written in, shared by the string tables
// (StringTable) and the dialog texts (DialogTexts): UTF-8, one entry a line,
//     NAME "text"
// where NAME is an identifier, or for dialog texts an identifier, a dot and a property name
// (IDC_COMMIT.toolTip). Inside the quotes \n, \" and \\ stand for a line break, a quote and
// a backslash. Blank lines and lines starting with // are skipped; a byte-order mark at the
// start and a carriage return at a line's end are ignored.

#include <QByteArray>
#include <QString>

#include <functional>

namespace r13 {

class EntryLines {
public:
    enum class Names { Identifier, Dotted };

    struct Entry {
        int line = 0;
        QString name; // as written: IDS_TITLE, or IDC_COMMIT.text
        QString text; // with its escapes read
    };

    // What the reader of one kind of file does with an entry: true to go on, or false with
    // *what saying why the entry is wrong.
    using Take = std::function<bool(const Entry& entry, QString* what)>;

    // Reads `text` entry by entry in file order, handing each to `take`. False at the first
    // fault, with *error (when not null) set to "<fileName>:<line>: <what is wrong>", or to
    // "<fileName>: file too large (over <maxSize> bytes)" for a file above maxSize.
    static bool read(const QByteArray& text, const QString& fileName, qsizetype maxSize,
                     Names names, const Take& take, QString* error);
};

} // namespace r13
