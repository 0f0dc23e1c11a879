#pragma once
// Hands a file to the desktop's own opener (xdg-open), without a shell, and learns whether it
// could open it. The opener answers when it is done: at once when nothing on the machine opens
// files of that kind, or after the viewer it started has closed. So the answer comes later,
// through a callback, with the opener's own complaint.

#include <QString>

class QObject;

#include <functional>

namespace r13 {

class DesktopOpener {
public:
    // Called, from the event loop, when the opener has failed after all.
    using Failed = std::function<void(const QString& complaint)>;

    enum class Outcome {
        Started,   // the opener runs; `failed` is called if it fails after all
        NoDesktop, // off screen: there is no desktop to show the file on
        NoOpener,  // no opener program is installed, and Qt's own way found none either
    };

    // `failed` is called if the started opener fails, unless `context` is gone by then. An
    // opener still running when the host ends is left to finish: it may be waiting for the
    // viewer it started, which the user is reading.
    static Outcome open(const QString& file, QObject* context, Failed failed);
};

} // namespace r13
