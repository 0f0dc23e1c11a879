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

// Writes `line` as UTF-8, exactly as given, then "\n", and flushes: how every line the
// host shows reaches a stream.
void writeLine(std::FILE* out, const QString& line);

class Console {
public:
    using Listener = std::function<void(const QString& line)>;

    // out: where lines are echoed (standard output by default; null echoes nothing).
    // Borrowed: it must outlive the console.
    explicit Console(std::FILE* out = stdout);

    // Writes the line as UTF-8, exactly as given (embedded newlines included), then "\n",
    // and flushes; then keeps it and calls every listener in the order they were added.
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
