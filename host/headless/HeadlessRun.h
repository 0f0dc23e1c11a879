#pragma once
// A whole headless run: load every module, run the script if there is one, end every
// module, and restart in place when asked to.

#include "core/common/ImageDecoder.h"
#include "core/script/Script.h"
#include "core/startup/HostOptions.h"

#include <optional>

namespace r13 {

// Returns the process exit status: 0 when the run (and its script) passed, 1 when an
// expectation failed. Does not return when the host restarts.
int runHeadless(const HostOptions& options, std::optional<Script> script, ImageDecoder decoder,
                char** argv);

} // namespace r13
