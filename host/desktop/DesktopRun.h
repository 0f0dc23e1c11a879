#pragma once
// The desktop front-end's run: the host's window, the modules' dialogs in windows of their
// own, a script run step by step from the event loop, and the restart.

#include "core/common/ImageDecoder.h"
#include "core/script/Script.h"
#include "core/startup/HostOptions.h"

#include <optional>

namespace r13 {

// Needs a QApplication. Returns the process's exit status; does not return when the host
// restarts.
int runDesktop(const HostOptions& options, std::optional<Script> script, ImageDecoder decoder,
               char** argv);

} // namespace r13
