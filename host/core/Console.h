#pragma once
// The host's console: every line a module prints (console_print) and every line of the
// host's own load report. A line goes to standard output at once, so that a run that
// crashes later still shows what came before; it is kept for scripts and tests that
// expect a line, and handed to listeners (the desktop's console window).

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

namespace r13 {

// A text as one console line: every control character (U+0000 to U+001F, U+007F to
// U+009F) and the Unicode line and paragraph separators are written as an escape, "\n",
// "\r" and "\t" for the usual three, "\xHH" or "\uHHHH" for the others. A file name may
// hold any of them, and a line that names it must not break in two, nor let the name forge
// a second line or move the terminal's cursor. A backslash is left as it is, so ordinary
// text reads unchanged; the escape is for reading, not for going back.
QString oneLine(const QString& text);

// Writes `line` as UTF-8, exactly as given, then "\n", and flushes: how every line the
// host shows reaches a stream. False when it could not be written; standard output that
// cannot be written (a closed pipe) ends the host in order (ProcessEnd) and is not written
// to again.
bool writeLine(std::FILE* out, const QString& line);

class Console {
public:
    using Listener = std::function<void(const QString& line)>;

    // out: where lines are echoed (standard output by default; null echoes nothing).
    // Borrowed: it must outlive the console.
    explicit Console(std::FILE* out = stdout);

    // Writes the line as UTF-8, with its control characters escaped (oneLine: much of what is
    // printed comes from outside, file names and the modules' own texts, and no text may
    // break a line in two or forge another), then "\n", and flushes; then keeps the escaped
    // line and calls every listener with it, in the order they were added.
    void print(const QString& line);

    const QStringList& lines() const { return lines_; }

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

    std::FILE* out_;
    QStringList lines_;
    std::vector<Entry> listeners_;
    int nextListenerId_ = 1;
};

} // namespace r13
