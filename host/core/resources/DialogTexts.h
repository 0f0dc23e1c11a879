#pragma once
// One language's texts of one dialog: res/strings_<lang>/dialogs/<SYMBOL>.txt, beside that
// language's string table and in its line format (EntryLines), one widget property a line:
//     IDC_COMMIT.text "&Commit"
//     IDC_COMMIT.toolTip "Rename the plug-in files as the two lists say"
// The name before the dot is the object name of a widget of the dialog's description (a
// gadget's symbol, a caption's own name, or the dialog itself); the property is one of
// properties(). Whether each name is a widget of the dialog is checked when the texts are
// put on its description (DialogDescription::applyTexts).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace r13 {

class DialogTexts {
public:
    // Files above this size are refused unread.
    static constexpr qsizetype kMaxFileSize = 1024 * 1024;

    struct Entry {
        int line = 0;
        QString object;
        QString property;
        QString text;
    };

    // The texts of `text`, or nothing with *error (when error is not null) set to
    // "<fileName>:<line>: <what is wrong>" ("<fileName>: file too large" has no line).
    static std::optional<DialogTexts> parse(const QByteArray& text, const QString& fileName,
                                            QString* error);

    // The properties a dialog text may set: the ones a person reads.
    static const QStringList& properties();

    // In file order, each object and property once.
    const std::vector<Entry>& entries() const { return entries_; }
    const QString& fileName() const { return fileName_; }

private:
    std::vector<Entry> entries_;
    QString fileName_;
};

} // namespace r13
