#pragma once
// A host script: one action per line, words split on blanks, a word in double quotes may
// hold blanks and the escapes \n, \" and \\. Blank lines and lines starting with '#'
// are ignored.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace r13 {

struct ScriptLine {
    int number = 0;    // 1-based line in the file
    QString action;    // command, select, press, menu, answer, expect, dump, screenshot,
                       // close, restart, quit
    QStringList words; // the words after the action
};

struct Script {
    QString fileName;
    std::vector<ScriptLine> lines;

    // Files above this size are refused unread.
    static constexpr qsizetype kMaxFileSize = 1024 * 1024;

    // Parses the text; on a fault returns nothing and sets error to "FILE:LINE: what".
    static std::optional<Script> parse(const QString& text, const QString& fileName,
                                       QString* error);
    // Reads a UTF-8 file (a leading byte-order mark is skipped) and parses it; errors are
    // "FILE: cannot be read (why)", "FILE: file too large (over N bytes)", "FILE: not UTF-8"
    // or those of parse.
    static std::optional<Script> load(const QString& fileName, QString* error);
};

} // namespace r13
