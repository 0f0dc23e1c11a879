/*
 * Measures the peak memory of an r13host that opens Varnel and quits: writes a script for the
 * host, starts the measuring tool with the host's command line behind it, waits, and reads the
 * number the tool left in a file. Each failing step returns early with error set and ok still
 * false. The script, the picture and the number all go to the scratch folder, which must exist.
 */
#include "PeakMemory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace r13::bench {

PeakMemory peakWithVarnelOpen(const std::string& peakTool, const std::string& hostExecutable,
                              const std::string& tree, const std::string& scratch)
{
    PeakMemory result;
    const std::string script = scratch + "/open-varnel.r13script";
    {
        // The block closes the stream before the host is started, so that the script is out of the
        // buffer when it is read.
        std::ofstream out(script);
        out << "command 1027318\n"
               "screenshot "
            << scratch
            << "/open-varnel.png\n"
               "quit\n";
        if (!out) {
            result.error = "cannot write " + script;
            return result;
        }
    }
    const std::string startup = tree + "/startup";
    const std::string user = tree + "/user";
    const std::string peakFile = scratch + "/peak-kib.txt";
    std::vector<const char*> arguments{peakTool.c_str(),
                                       peakFile.c_str(),
                                       hostExecutable.c_str(),
                                       "--startup",
                                       startup.c_str(),
                                       "--user",
                                       user.c_str(),
                                       "--load-only",
                                       "Varnel",
                                       "--lang",
                                       "en",
                                       "--script",
                                       script.c_str(),
                                       nullptr};
    // The inherited platform setting is dropped so that the off-screen one stands alone. The 16
    // characters compared include the equals sign, so a longer name such as
    // QT_QPA_PLATFORM_PLUGIN_PATH passes through.
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen"};
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            environment.push_back(*variable);
    }
    // These point into the strings above, so that vector must not grow from here until the spawn.
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    // posix_spawn returns the error number itself and takes the path as given, without searching
    // PATH.
    const int spawned = ::posix_spawn(&child, peakTool.c_str(), nullptr, nullptr,
                                      const_cast<char* const*>(arguments.data()), envp.data());
    if (spawned != 0) {
        result.error = "cannot start " + peakTool + ": " + std::strerror(spawned);
        return result;
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        result.error = std::string("waitpid: ") + std::strerror(errno);
        return result;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = "r13host ended with status " + std::to_string(status);
        return result;
    }
    std::ifstream peak(peakFile);
    if (!(peak >> result.peakKiB)) {
        result.error = "no peak in " + peakFile;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace r13::bench
