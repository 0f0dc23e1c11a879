// Fuzzes the reader of a plug-in's string table, res/strings_<lang>/strings.txt
// (StringTable::parse), with symbols that vary too: the input is a symbols file, the
// separator line and the string table (FuzzSupport.h).

#include "FuzzSupport.h"

#include "core/StringTable.h"

#include <QSet>

using r13::StringTable;
using r13::SymbolTable;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const r13fuzz::TwoFiles files = r13fuzz::splitInput(r13fuzz::bytesOf(data, size));
    const SymbolTable symbols = r13fuzz::symbolsFor(files);
    const QString fileName = QStringLiteral("strings.txt");
    QString error;
    const std::optional<StringTable> table = StringTable::parse(files.other, fileName, symbols, &error);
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
            written += symbols.name(symbol.value).toLatin1() + ' ' + r13fuzz::quotedText(*text).toUtf8() + '\n';
    }
    const int entries = static_cast<int>(written.count('\n'));
    R13_FUZZ_EXPECT(entries == table->size(),
                    QStringLiteral("%1 entries, but %2 of them have a symbol's number").arg(table->size()).arg(entries));
    const std::optional<StringTable> again = StringTable::parse(written, fileName, symbols, &error);
    R13_FUZZ_EXPECT(again.has_value(), QStringLiteral("the table written back does not read: ") + error);
    R13_FUZZ_EXPECT(again->size() == table->size(), QStringLiteral("the table written back has another size"));
    for (const int number : numbers)
        R13_FUZZ_EXPECT(again->text(number) == table->text(number),
                        QStringLiteral("entry %1 reads differently written back").arg(number));
    return 0;
}
