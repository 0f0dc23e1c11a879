#pragma once
// The two folders a host starts from, checked before anything loads: a start-up folder that
// is missing, or is no folder, is an error, since the host would start with none of its
// plug-ins and say nothing; a missing writable start-up folder is made, as at a host's first
// start on a machine.

#include "core/startup/HostOptions.h"

#include <QString>

namespace r13 {

struct StartFolders {
    QString error; // one line when the host must not start
    QString note;  // one line when the user folder was made
};

StartFolders prepareStartFolders(const HostOptions& options);

} // namespace r13
