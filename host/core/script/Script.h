#pragma once
// A host script: one action per line, words split on blanks, a word in double quotes may
// hold blanks and the escapes \n, \" and \\. Blank lines and lines starting with '#'
// are ignored. The actions and the words each takes are the rows of ScriptGrammar.h.

#include "core/common/NativePath.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace r13 {

struct ScriptLine {
    int number = 0;     // 1-based line in the file
    QString action;     // the name of its row in ScriptGrammar ("press", "expect rows")
    QStringList words;  // the words after the action's name
    QList<bool> quoted; // for each word, whether it was written in double quotes
};

struct Script {
    QString fileName; // as messages name it
    std::vector<ScriptLine> lines;

    // Files above this size are refused unread.
    static constexpr qsizetype kMaxFileSize = 1024 * 1024;

    // Parses the text; on a fault returns nothing and sets error to "FILE:LINE: what".
    static std::optional<Script> parse(const QString& text, const QString& fileName,
                                       QString* error);
    // Reads a UTF-8 file (a leading byte-order mark is skipped) and parses it; errors are
    // "FILE: cannot be read (why)", "FILE: file too large (over N bytes)", "FILE: not UTF-8"
    // or those of parse. The path is the file system's bytes, opened as given (a name need
    // not be UTF-8); FILE is the path as text. A read that fails part way is an error, never
    // the part read so far.
    // The file may be a pipe or a FIFO whose writer never closes: the read gives up, as a
    // read that fails ("cannot be read (Interrupted system call)"), once `stopFd` is
    // readable (ProcessEnd::notifier(): a SIGTERM or SIGINT ends the host).
    static std::optional<Script> load(const NativePath& path, QString* error, int stopFd = -1);

    // A word as an error message shows it: as written when it is a plain word, else quoted
    // (quoted below).
    static QString shownWord(const QString& word);
    // A text in double quotes as every message shows a script's or a file's text
    // (quotedText of core/MessageCharacters.h): \n, \" and \\ escaped as a script writes
    // them, the characters a line cannot show given by their codes; always one line.
    static QString quoted(const QString& text);
};

} // namespace r13
