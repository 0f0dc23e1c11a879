// Fuzzes the readers of the two files in a plug-in's language folders, which share their
// line format: the string table res/strings_<lang>/strings.txt (StringTable::parse), with
// symbols that vary too (the input is a symbols file, the separator line and the text file,
// FuzzSupport.h), and a dialog's texts res/strings_<lang>/dialogs/<SYMBOL>.txt
// (DialogTexts::parse), which reads the same text file.

#include "FuzzSupport.h"

#include "core/resources/DialogTexts.h"
#include "core/resources/StringTable.h"

#include <QSet>

using r13::DialogTexts;
using r13::StringTable;
using r13::SymbolTable;

namespace {

// A dialog's texts: the error shape; every entry sets one of the known properties, each
// object and property once; written back in the file's own syntax they read the same.
void checkDialogTexts(const QByteArray& file)
{
    const QString fileName = QStringLiteral("DLG.txt");
    QString error;
    const std::optional<DialogTexts> texts = DialogTexts::parse(file, fileName, &error);
    if (!texts) {
        r13fuzz::expectParseError(error, fileName, r13fuzz::lineCount(file, false));
        return;
    }
    QByteArray written;
    QSet<QString> names;
    for (const DialogTexts::Entry& entry : texts->entries()) {
        const QString name = entry.object + u'.' + entry.property;
        R13_FUZZ_EXPECT(DialogTexts::properties().contains(entry.property),
                        QStringLiteral("an entry sets the unknown property ") + entry.property);
        R13_FUZZ_EXPECT(!names.contains(name), QStringLiteral("an entry twice: ") + name);
        names.insert(name);
        written += name.toUtf8() + ' ' + r13fuzz::quotedText(entry.text).toUtf8() + '\n';
    }
    const std::optional<DialogTexts> again = DialogTexts::parse(written, fileName, &error);
    R13_FUZZ_EXPECT(again.has_value(),
                    QStringLiteral("the texts written back do not read: ") + error);
    R13_FUZZ_EXPECT(again->entries().size() == texts->entries().size(),
                    QStringLiteral("the texts written back have another number of entries"));
    for (size_t i = 0; i < texts->entries().size(); ++i) {
        const DialogTexts::Entry& a = texts->entries()[i];
        const DialogTexts::Entry& b = again->entries()[i];
        R13_FUZZ_EXPECT(a.object == b.object && a.property == b.property && a.text == b.text,
                        QStringLiteral("entry %1 reads differently written back").arg(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const r13fuzz::TwoFiles files = r13fuzz::splitInput(r13fuzz::bytesOf(data, size));
    checkDialogTexts(files.other);
    const SymbolTable symbols = r13fuzz::symbolsFor(files);
    const QString fileName = QStringLiteral("strings.txt");
    QString error;
    const std::optional<StringTable> table =
        StringTable::parse(files.other, fileName, symbols, &error);
    if (!table) {
        r13fuzz::expectParseError(error, fileName, r13fuzz::lineCount(files.other, false));
        return 0;
    }

    // Every entry has a symbol's number, and the entries written back in the file's own
    // syntax read as the same table: escapes and blanks are read as they are written.
    QByteArray written;
    QSet<int> numbers;
    for (const SymbolTable::Symbol& symbol : symbols.symbols()) {
        if (numbers.contains(symbol.value))
            continue;
        numbers.insert(symbol.value);
        if (const std::optional<QString> text = table->text(symbol.value))
            written += symbols.name(symbol.value).toLatin1() + ' ' +
                       r13fuzz::quotedText(*text).toUtf8() + '\n';
    }
    const int entries = static_cast<int>(written.count('\n'));
    R13_FUZZ_EXPECT(entries == table->size(),
                    QStringLiteral("%1 entries, but %2 of them have a symbol's number")
                        .arg(table->size())
                        .arg(entries));
    const std::optional<StringTable> again = StringTable::parse(written, fileName, symbols, &error);
    R13_FUZZ_EXPECT(again.has_value(),
                    QStringLiteral("the table written back does not read: ") + error);
    R13_FUZZ_EXPECT(again->size() == table->size(),
                    QStringLiteral("the table written back has another size"));
    for (const int number : numbers)
        R13_FUZZ_EXPECT(again->text(number) == table->text(number),
                        QStringLiteral("entry %1 reads differently written back").arg(number));
    return 0;
}
