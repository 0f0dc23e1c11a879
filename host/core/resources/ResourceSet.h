#pragma once
// The resources of one plug-in folder, read from its res/ subfolder at run time:
//     res/c4d_symbols.h              the symbols (SymbolTable)
//     res/strings_<lang>/strings.txt the texts of one language (StringTable)
//     res/dialogs/<SYMBOL>.ui        the dialog descriptions (DialogDescription)
//     res/strings_<lang>/dialogs/<SYMBOL>.txt  a dialog's texts in one language (DialogTexts)
// The language's table comes first; a text it lacks, or a language folder that is missing,
// falls back to English (strings_en). A dialog's texts fall back the same way, text by text.

#include "core/common/NativePath.h"
#include "core/resources/DialogDescription.h"
#include "core/resources/StringTable.h"
#include "core/resources/SymbolTable.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace r13 {

class ResourceSet {
public:
    // The resources of `pluginFolder` in `language` (a two-letter code such as "de"; a
    // code that is not made of letters, digits, '_' or '-' means English). Null on
    // failure, with *error (when not null) naming the file, and the line where the
    // fault lies: "<path>: no such file" for a missing res folder, symbols file or string
    // table, the parser's message for a malformed one.
    static std::unique_ptr<ResourceSet> load(const NativePath& pluginFolder,
                                             const QString& language, QString* error);

    // The language of the environment: the first of LC_ALL, LC_MESSAGES and LANG that is
    // set and not empty, cut to its first two letters in lower case; "en" when none is
    // set, for "C" and "POSIX" (and their variants such as "C.UTF-8"), and for anything
    // that does not start with two letters.
    static QString languageFromEnvironment();

    // The text with this number: the language's, or else the English one.
    std::optional<QString> string(int id) const;
    const SymbolTable& symbols() const { return symbols_; }

    // The dialog description with this number, with its texts in the language (English
    // where the language has none), read on first use and then kept. Null, with *error set,
    // when the number has no symbol, the description is missing or malformed, or a texts
    // file of the dialog is there but malformed or names no widget of it; a failure is not
    // kept, so a repaired file is read on the next call.
    std::shared_ptr<const DialogDescription> dialog(int id, QString* error) const;

    const NativePath& folder() const { return folder_; }
    // The language whose table was found ("en" when it fell back).
    const QString& language() const { return language_; }

private:
    ResourceSet() = default;

    NativePath folder_;
    QString language_;
    QString textLanguage_; // the language asked for, whose dialog texts are looked for
    SymbolTable symbols_;
    std::optional<StringTable> strings_;  // the language's table
    std::optional<StringTable> fallback_; // English, when the language is another
    mutable std::map<int, std::shared_ptr<const DialogDescription>> dialogs_;
};

} // namespace r13
