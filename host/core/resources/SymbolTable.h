#pragma once
// A plug-in's res/c4d_symbols.h: the names of its resource numbers (dialogs, gadgets,
// strings), read by the host at run time. The file is a C header holding one or more
//     enum { DLG_MAIN = 10001, IDC_OK, IDC_CANCEL = 10010 };
// with C's rules: a value without '=' continues from the previous one + 1, the first of an
// enum from 0. Comments (// and /* */) and preprocessor lines (an include guard) are
// skipped; anything else is an error.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace r13 {

class SymbolTable {
public:
    struct Symbol {
        QString name;
        int value = 0;
        int line = 0; // where it is defined
    };

    // Files above this size are refused unread.
    static constexpr qsizetype kMaxFileSize = 1024 * 1024;

    // The table of `text`, or nothing with *error (when error is not null) set to
    // "<fileName>:<line>: <what is wrong>" ("<fileName>: file too large" has no line).
    static std::optional<SymbolTable> parse(const QByteArray& text, const QString& fileName,
                                            QString* error);

    std::optional<int> value(const QString& name) const;
    // The first symbol defined with this value; empty when there is none.
    QString name(int value) const;
    // In the order of the file.
    const std::vector<Symbol>& symbols() const { return symbols_; }

private:
    std::vector<Symbol> symbols_;
    QHash<QString, int> valueByName_;
    QHash<int, QString> firstNameByValue_;
};

} // namespace r13
