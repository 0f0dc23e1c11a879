#include "core/Console.h"

#include <QByteArray>

#include <algorithm>

namespace r13 {

void writeLine(std::FILE* out, const QString& line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
    std::fflush(out);
}

Console::Console(std::FILE* out)
    : out_(out)
{
}

void Console::print(const QString& line)
{
    if (out_)
        writeLine(out_, line);
    lines_.append(line);
    // Copy the list: a listener may add or remove listeners while we walk it.
    const std::vector<Entry> listeners = listeners_;
    for (const Entry& entry : listeners)
        entry.listener(line);
}

int Console::addListener(Listener listener)
{
    const int id = nextListenerId_++;
    listeners_.push_back(Entry{id, std::move(listener)});
    return id;
}

void Console::removeListener(int id)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const Entry& entry) { return entry.id == id; }),
                     listeners_.end());
}

} // namespace r13
