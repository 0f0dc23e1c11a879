// Fuzzes the reader of a plug-in's res/c4d_symbols.h (SymbolTable::parse).

#include "FuzzSupport.h"

#include "core/resources/SymbolTable.h"

#include <QHash>
#include <QRegularExpression>

using r13::SymbolTable;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = r13fuzz::bytesOf(data, size);
    const QString fileName = QStringLiteral("c4d_symbols.h");
    QString error;
    const std::optional<SymbolTable> table = SymbolTable::parse(text, fileName, &error);

    // The error pointer may be null; the outcome must not depend on it.
    R13_FUZZ_EXPECT(SymbolTable::parse(text, fileName, nullptr).has_value() == table.has_value(),
                    QStringLiteral("the outcome depends on whether an error is wanted"));
    if (!table) {
        r13fuzz::expectParseError(error, fileName, r13fuzz::lineCount(text, false));
        return 0;
    }

    // A table answers for every symbol of the file, in the file's order, and the name of a
    // number is the first symbol defined with it.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const int lines = r13fuzz::lineCount(text, false);
    QHash<int, QString> firstByValue;
    int previousLine = 1;
    for (const SymbolTable::Symbol& symbol : table->symbols()) {
        R13_FUZZ_EXPECT(identifier.match(symbol.name).hasMatch(),
                        QStringLiteral("not an identifier: ") + symbol.name);
        R13_FUZZ_EXPECT(
            symbol.line >= previousLine && symbol.line <= lines,
            QStringLiteral("%1 on line %2 of %3").arg(symbol.name).arg(symbol.line).arg(lines));
        previousLine = symbol.line;
        R13_FUZZ_EXPECT(table->value(symbol.name) == symbol.value,
                        QStringLiteral("value(%1) is not %2").arg(symbol.name).arg(symbol.value));
        if (!firstByValue.contains(symbol.value))
            firstByValue.insert(symbol.value, symbol.name);
    }
    for (auto it = firstByValue.cbegin(); it != firstByValue.cend(); ++it)
        R13_FUZZ_EXPECT(table->name(it.key()) == it.value(),
                        QStringLiteral("name(%1) is %2, not %3")
                            .arg(it.key())
                            .arg(table->name(it.key()), it.value()));
    // Each name once: value() found every one above, so equal counts mean no duplicates.
    QSet<QString> names;
    for (const SymbolTable::Symbol& symbol : table->symbols())
        names.insert(symbol.name);
    R13_FUZZ_EXPECT(names.size() == static_cast<qsizetype>(table->symbols().size()),
                    QStringLiteral("a symbol is defined twice"));
    return 0;
}
