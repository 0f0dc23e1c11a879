#pragma once
// The desktop host in a test's own process, started as r13host's desktop starts it: the core
// with the desktop front-end, the host's window, the modules started and their commands in
// the Plugins menu, the window shown.

#include "core/host/Host.h"
#include "core/startup/HostOptions.h"
#include "desktop/DesktopFrontEnd.h"
#include "desktop/MainWindow.h"

#include <memory>

namespace r13::test {

struct StartedDesktop {
    std::unique_ptr<Host> host;
    std::unique_ptr<MainWindow> window; // destroy before `host`
};

// `options` as a desktop run takes them: not headless, the console not echoed to stdout.
StartedDesktop startDesktop(HostOptions options, DesktopFrontEnd& frontEnd);

} // namespace r13::test
