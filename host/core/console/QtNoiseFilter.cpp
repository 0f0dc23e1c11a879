#include "core/console/QtNoiseFilter.h"

#include <QtGlobal>

#include <cstdio>

namespace r13 {

namespace {

QtMessageHandler passOn = nullptr;

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isQtNoise(message))
        return;
    if (passOn)
        passOn(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

bool isQtNoise(const QString& message)
{
    // Without a login session: Qt makes and uses its own private runtime folder (0700), so
    // nothing is missing.
    if (message.startsWith(
            QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ")))
        return true;
    // The off-screen platform has no window manager to pass size hints or stacking to.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
        message == QLatin1String("This plugin does not support raise()"))
        return true;
    // No opener found: the host says so itself, in a box and on its console.
    if (message.startsWith(QLatin1String("Unable to detect a launcher for '")))
        return true;
    return false;
}

void installQtNoiseFilter()
{
    passOn = qInstallMessageHandler(filter);
}

} // namespace r13
