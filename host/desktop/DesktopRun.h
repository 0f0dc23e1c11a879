#pragma once
// The desktop front-end's run: the host's window, the modules' dialogs in windows of their
// own, a script run step by step from the event loop, and the restart.

#include "core/HostOptions.h"
#include "core/ImageDecoder.h"
#include "core/Script.h"

#include <optional>

namespace r13 {

// Needs a QApplication. Returns the process's exit status; does not return when the host
// restarts.
int runDesktop(const HostOptions& options, std::optional<Script> script, ImageDecoder decoder,
               char** argv);

} // namespace r13
