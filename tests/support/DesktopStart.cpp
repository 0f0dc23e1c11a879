/*
 * Builds the host on the given front-end, attaches that front-end and gives it the window, and
 * only then starts the host, so both links exist before start() runs.
 */
#include "support/DesktopStart.h"

#include "imaging/QtImageDecoder.h"

namespace r13::test {

StartedDesktop startDesktop(HostOptions options, DesktopFrontEnd& frontEnd)
{
    options.headless = false;
    options.echoConsole = false;
    StartedDesktop started;
    started.host = std::make_unique<Host>(options, frontEnd, makeQtImageDecoder());
    frontEnd.attach(*started.host);
    started.window = std::make_unique<MainWindow>(*started.host);
    frontEnd.setHostWindow(started.window.get());
    started.host->start();
    started.window->showCommands();
    started.window->show();
    return started;
}

} // namespace r13::test
