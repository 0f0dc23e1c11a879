#pragma once
// One language's texts of a plug-in: res/strings_<lang>/strings.txt, in the line format of
// EntryLines, one entry a line
//     IDS_TITLE "Plug-in manager"
// The symbol must be defined in the plug-in's c4d_symbols.h (SymbolTable); inside the
// quotes \n, \" and \\ stand for a line break, a quote and a backslash. Blank lines and
// lines starting with // are skipped.

#include "core/resources/SymbolTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace r13 {

class StringTable {
public:
    // Files above this size are refused unread.
    static constexpr qsizetype kMaxFileSize = 1024 * 1024;

    // The table of `text`, or nothing with *error (when error is not null) set to
    // "<fileName>:<line>: <what is wrong>" ("<fileName>: file too large" has no line).
    static std::optional<StringTable> parse(const QByteArray& text, const QString& fileName,
                                            const SymbolTable& symbols, QString* error);

    // The text of the entry whose symbol has this number.
    std::optional<QString> text(int id) const;
    int size() const { return static_cast<int>(texts_.size()); }

private:
    QHash<int, QString> texts_;
};

} // namespace r13
