#pragma once
// r13host's command line.

#include "core/common/NativePath.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace r13 {

struct HostOptions {
    bool headless = false;
    NativePath startupFolder; // its plugins folder is the first plug-in root
    NativePath userFolder;    // its plugins folder is the second, writable root
    QString language;         // empty: from the environment
    QStringList loadOnly;     // module base names; empty: load all
    NativePath scriptFile;    // the file system's bytes, as given
    bool echoConsole = true;  // console lines also go to standard output

    NativePath startupPluginRoot() const;
    NativePath userPluginRoot() const;

    static QString usage();
};

struct ParsedOptions {
    std::optional<HostOptions> options; // set when the host should run
    bool helpRequested = false;
    QString error; // one line, when the command line is wrong
};

// Parses the arguments after the program name, as the bytes the process got: folder
// arguments stay those bytes (a folder name need not be UTF-8). executablePath gives the
// default start-up folder (the folder of the installed host).
ParsedOptions parseHostOptions(const std::vector<std::string>& arguments,
                               const NativePath& executablePath);

} // namespace r13
