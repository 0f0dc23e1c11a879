// Fuzzes the reader of host scripts (Script::load, and through it Script::parse and the
// checks of the script grammar's rows), the file given to r13host with --script.

#include "FuzzSupport.h"

#include "core/script/Script.h"
#include "core/script/ScriptGrammar.h"

using r13::Script;
using r13::ScriptLine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static r13fuzz::MemoryFile file;
    file.write(data, size);
    const QString fileName = QString::fromStdString(file.path());
    const QByteArray bytes = r13fuzz::bytesOf(data, size);
    const int lines = r13fuzz::lineCount(bytes, false);
    QString error;
    const std::optional<Script> script = Script::load(file.path(), &error);
    if (!script) {
        if (error == fileName + QLatin1String(": not UTF-8")) {
            R13_FUZZ_EXPECT(!bytes.isValidUtf8(),
                            QStringLiteral("valid UTF-8 refused as not UTF-8"));
            return 0;
        }
        r13fuzz::expectParseError(error, fileName, lines);
        return 0;
    }

    // Lines in the file's order, each an action of the grammar; written back, with each word
    // quoted as it was, they read as the same actions with the same words.
    R13_FUZZ_EXPECT(script->fileName == fileName, QStringLiteral("the script names another file"));
    int previous = 0;
    QString written;
    for (const ScriptLine& line : script->lines) {
        R13_FUZZ_EXPECT(line.number > previous && line.number <= lines,
                        QStringLiteral("line %1 after %2 in %3 lines")
                            .arg(line.number)
                            .arg(previous)
                            .arg(lines));
        previous = line.number;
        R13_FUZZ_EXPECT(r13::findScriptAction(line.action) != nullptr,
                        QStringLiteral("unknown action accepted: ") + line.action);
        R13_FUZZ_EXPECT(
            line.quoted.size() == line.words.size(),
            QStringLiteral("line %1 does not say which words were quoted").arg(line.number));
        written += line.action; // a row's name is plain words
        for (qsizetype i = 0; i < line.words.size(); ++i)
            written += u' ' + (line.quoted[i] ? r13fuzz::quotedText(line.words[i]) : line.words[i]);
        written += u'\n';
    }
    const std::optional<Script> again = Script::parse(written, fileName, &error);
    R13_FUZZ_EXPECT(again.has_value(),
                    QStringLiteral("the script written back does not read: ") + error);
    R13_FUZZ_EXPECT(again->lines.size() == script->lines.size(),
                    QStringLiteral("written back, the line count differs"));
    for (size_t i = 0; i < script->lines.size(); ++i)
        R13_FUZZ_EXPECT(
            again->lines[i].action == script->lines[i].action &&
                again->lines[i].words == script->lines[i].words &&
                again->lines[i].quoted == script->lines[i].quoted,
            QStringLiteral("line %1 reads differently written back").arg(script->lines[i].number));
    return 0;
}
