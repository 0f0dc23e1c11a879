#pragma once
// The host's console: every line a module prints (console_print) and every line of the
// host's own load report. A line reaches standard output before anything that could end
// the run, so that a run that crashes later still shows what came before; it is kept for
// scripts and tests that expect a line, and handed to listeners (the desktop's console
// window).

#include "core/console/PackedTexts.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace r13 {

// A text as one console line: every control character (U+0000 to U+001F, U+007F to
// U+009F) and the Unicode line and paragraph separators are written as an escape, "\n",
// "\r" and "\t" for the usual three, "\xHH" or "\uHHHH" for the others. A file name may
// hold any of them, and a line that names it must not break in two, nor let the name forge
// a second line or move the terminal's cursor. A backslash is left as it is, so ordinary
// text reads unchanged; the escape is for reading, not for going back.
QString oneLine(const QString& text);

// The longest console line, in UTF-16 units: a few KiB is more than a person reads, and a
// name of megabytes (a path handed to a refused rename) must not make a line of megabytes.
inline constexpr qsizetype kMaxConsoleLine = 4096;

// A line of at most kMaxConsoleLine units: a longer one keeps its beginning and its end
// (where a path has its folder and its name, a line its reason), with its middle replaced
// by "[... N characters left out ...]", N counting the characters (code points) left out.
// A cut never splits a surrogate pair. The console writes its lines so; it keeps them
// whole (line(), printed(): `expect console`), and a script's dump writes its rows whole.
QString shortenedLine(const QString& line, qsizetype maxLine = kMaxConsoleLine);

// Writes `line` as UTF-8, exactly as given, then "\n", and flushes: how every line the
// host shows reaches a stream. False when it could not be written; standard output that
// cannot be written (a closed pipe) ends the host in order (ProcessEnd) and is not written
// to again.
bool writeLine(std::FILE* out, const QString& line);

class Console {
public:
    using Listener = std::function<void(const QString& line)>;

    // out: where lines are echoed (standard output by default; null echoes nothing).
    // Borrowed: it must outlive the console. maxLine: the longest line (shortenedLine).
    explicit Console(std::FILE* out = stdout, qsizetype maxLine = kMaxConsoleLine);
    // Writes what is held.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Writes the line as UTF-8, with its control characters escaped (oneLine: much of what is
    // printed comes from outside, file names and the modules' own texts, and no text may
    // break a line in two or forge another) and cut to kMaxConsoleLine (shortenedLine: no
    // name makes a line of megabytes on the terminal or in a log), then "\n", and flushes (or,
    // while lines are held, adds them to what is held); then keeps the escaped line whole, for the
    // scripts and tests that need a whole path, and calls every listener with it, in the order they
    // were added.
    void print(const QString& line);

    // The lines kept, in the order printed, exactly as they were handed to the listeners.
    size_t lineCount() const { return lines_.size(); }
    QString line(size_t index) const;
    bool printed(const QString& line) const;
    // Every line kept, made when asked: for tests and scripts, not for the hot paths.
    QStringList lines() const;

    // The start-up walk prints a line for every module file of the tree; one write and one
    // flush each cost more than the walk's own reading. Between hold() and release() the
    // lines are gathered and written in one go: whenever the gathered bytes fill their
    // buffer, before every call into a module (moduleRunning), at release(), at the
    // console's end, and by the crash report of a fatal signal (CrashGuard), so that no line
    // is lost on any of those ways out. While a module runs, its lines and the host's are
    // written at once, as outside a hold.
    void hold();
    void release();
    void moduleRunning(bool running);
    // Writes what is held now: before the host runs a module's code outside a call into it
    // (loading a library runs its constructors).
    void writeHeld();

    // Returns an id for removeListener. A listener may print; the nested line is written
    // and kept at once. Changes to the listeners during a call take effect from the next
    // line on.
    int addListener(Listener listener);
    void removeListener(int id);

private:
    struct Entry {
        int id = 0;
        Listener listener;
    };

    bool gathering() const { return held_ && !moduleRunning_; }
    void keep(const QString& line, bool narrow);

    std::FILE* out_;
    qsizetype maxLine_;
    // Each line as Latin-1 when every unit fits in a byte (nearly every line), else as its
    // UTF-16 units; wide_ says which.
    PackedTexts lines_;
    std::vector<bool> wide_;
    std::string scratch_; // a line's Latin-1 bytes on their way into lines_

    bool held_ = false;
    bool moduleRunning_ = false;
    // The gathered bytes: a buffer of fixed size, so that the crash report can write it
    // from a signal handler without following a pointer that may be moving.
    std::unique_ptr<char[]> heldBytes_;
    std::atomic<size_t> heldSize_{0};
    std::vector<Entry> listeners_;
    int nextListenerId_ = 1;
};

} // namespace r13
