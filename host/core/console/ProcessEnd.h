#pragma once
// An end of the host that neither a script nor its window asked for: SIGTERM or SIGINT, or
// standard output closed under it. Either ends the host in order, as a quit does: the call
// into a module that runs is let finish, every dialog closes (the desktop keeps its place),
// every module ends. Then a signal ends the process as the signal would have (its exit
// status says so to whoever started it), and a lost output ends it with status 1 after one
// line on standard error, not by SIGPIPE. A second SIGTERM or SIGINT ends it at once.

namespace r13 {

class ProcessEnd {
public:
    // Catches SIGTERM and SIGINT and ignores SIGPIPE (a write to a closed pipe then fails
    // with EPIPE instead of killing the process). Once, before anything is written.
    static void install();

    // Whether an end was asked for, and the signal that asked (0 for a lost output).
    static bool requested();
    static int signal();
    // A descriptor that becomes readable once an end is asked for: an event loop watches it.
    static int notifier();
    // The console line that says why the host ends.
    static const char* reason();

    // Standard output could not be written (a closed pipe): says so on standard error once
    // and asks for the end. Nothing more is written to it.
    static void outputFailed(int error);
    static bool outputLost();

    // The process's end once the host has shut down: for a signal, the signal's own (does not
    // return); for a lost output, 1; else `exitStatus`.
    static int finish(int exitStatus);
};

} // namespace r13
