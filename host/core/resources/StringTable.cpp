#include "core/resources/StringTable.h"

#include "core/resources/EntryLines.h"

namespace r13 {

std::optional<StringTable> StringTable::parse(const QByteArray& text, const QString& fileName,
                                              const SymbolTable& symbols, QString* error)
{
    StringTable table;
    QHash<int, QString> symbolById; // the entry that claimed each number
    const auto take = [&](const EntryLines::Entry& entry, QString* what) {
        const std::optional<int> id = symbols.value(entry.name);
        if (!id) {
            *what = QStringLiteral("unknown symbol %1").arg(entry.name);
            return false;
        }
        auto claimed = symbolById.constFind(*id);
        if (claimed != symbolById.constEnd()) {
            *what = *claimed == entry.name
                        ? QStringLiteral("duplicate entry %1").arg(entry.name)
                        : QStringLiteral("duplicate entry %1 (same number as %2)")
                              .arg(entry.name, *claimed);
            return false;
        }
        symbolById.insert(*id, entry.name);
        table.texts_.insert(*id, entry.text);
        return true;
    };
    if (!EntryLines::read(text, fileName, kMaxFileSize, EntryLines::Names::Identifier, take, error))
        return std::nullopt;
    return table;
}

std::optional<QString> StringTable::text(int id) const
{
    auto it = texts_.constFind(id);
    if (it == texts_.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace r13
