#pragma once
// Turns a fatal signal into one report: which module was running, then the crash hook
// chain of the function table is called once with a text, then the process ends with
// the signal's usual status.

#include <r13_abi.h>

#include <QString>

#include <atomic>
#include <cstddef>

namespace r13 {

// Installs the signal handlers (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) once.
void installCrashGuard();
// The table whose crash_hook the handler calls; null for none.
void setCrashHookTable(R13HostTable* table);
// Names the module whose code runs now (null: the host's own). Called on every call into
// a module, so it takes ready bytes and only copies them; a name longer than 1023 bytes
// keeps its last bytes after "...".
void setCrashContext(const char* module);
// Console lines gathered but not yet written (Console::hold): the report writes the first
// `*size` bytes of `bytes` to `fd` before its own line, so that a crash loses none of them.
// Null for none.
void setCrashHeldOutput(int fd, const char* bytes, std::atomic<size_t>* size);

} // namespace r13
