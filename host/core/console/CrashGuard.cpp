/*
 * Reports a fatal signal from inside its handler, then lets the signal's default action end the
 * process. Ordinary code prepares the ground beforehand: the setters leave the module's name, the
 * hook table and the whereabouts of gathered console bytes in file-level state, which the handler
 * reads. The handler writes those bytes first, then builds its text in a fixed buffer, sends it to
 * standard error and hands it to the crash hook.
 */
#include "core/console/CrashGuard.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace r13 {

namespace {

// Written outside the handler, read inside it: plain buffers, no allocation there.
R13HostTable* volatile g_table = nullptr;
char g_context[1024] = "";
// Holds the longest context (1023 bytes) plus the fixed wording around it, so the module's name is
// not cut a second time.
char g_report[1200] = "";
std::atomic<bool> g_reported{false};
std::atomic<int> g_heldFd{-1};
std::atomic<const char*> g_heldBytes{nullptr};
std::atomic<std::atomic<size_t>*> g_heldSize{nullptr};
alignas(16) char g_alternateStack[64 * 1024];

void append(char* buffer, size_t size, const char* text)
{
    const size_t used = std::strlen(buffer);
    // A full buffer drops further text; otherwise strncat gets the room left after keeping one
    // byte for the terminator.
    if (used + 1 >= size)
        return;
    std::strncat(buffer, text, size - used - 1);
}

void appendNumber(char* buffer, size_t size, int value)
{
    char digits[16];
    // Digits come out lowest first and are then reversed: 11 yields '1', '1', and 250 would yield
    // '0', '5', '2' before turning round. The do loop makes 0 print as "0".
    int n = 0;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 15);
    char text[16];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
    append(buffer, size, text);
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// The console's gathered lines, before anything else is said: they came first.
void writeHeldOutput()
{
    std::atomic<size_t>* size = g_heldSize.load();
    const char* bytes = g_heldBytes.load();
    const int fd = g_heldFd.load();
    if (!size || !bytes || fd < 0)
        return;
    // Taking the count and leaving 0 in one step means the same bytes are not claimed twice.
    size_t left = size->exchange(0);
    while (left > 0) {
        const ssize_t written = ::write(fd, bytes, left);
        if (written <= 0)
            return;
        bytes += written;
        left -= static_cast<size_t>(written);
    }
}

void onFatalSignal(int signal)
{
    // A different fatal signal raised while reporting, for instance by the crash hook, skips the
    // report and goes straight to the default action.
    if (!g_reported.exchange(true)) {
        writeHeldOutput();
        g_report[0] = '\0';
        append(g_report, sizeof g_report, "r13host: fatal signal ");
        appendNumber(g_report, sizeof g_report, signal);
        append(g_report, sizeof g_report, " (");
        append(g_report, sizeof g_report, signalName(signal));
        append(g_report, sizeof g_report, ") in ");
        append(g_report, sizeof g_report, g_context[0] ? g_context : "r13host itself");
        const size_t length = std::strlen(g_report);
        ssize_t ignored = ::write(STDERR_FILENO, g_report, length);
        ignored = ::write(STDERR_FILENO, "\n", 1);
        (void)ignored;
        R13HostTable* table = g_table;
        if (table && table->crash_hook)
            table->crash_hook(g_report);
    }
    // The handler was installed to run once; the default action now ends the process.
    std::signal(signal, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and takes effect
    // when the handler returns.
    std::raise(signal);
}

} // namespace

void installCrashGuard()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&stack, nullptr); // so a stack overflow can still be reported

    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        ::sigaction(signal, &action, nullptr);
}

void setCrashHookTable(R13HostTable* table)
{
    g_table = table;
}

void setCrashHeldOutput(int fd, const char* bytes, std::atomic<size_t>* size)
{
    // The size is the handler's sign that output exists: cleared first and set last, it keeps a
    // signal arriving midway from pairing the new bytes with the old size.
    g_heldSize.store(nullptr);
    g_heldBytes.store(bytes);
    g_heldFd.store(fd);
    g_heldSize.store(size);
}

void setCrashContext(const char* module)
{
    if (!module) {
        g_context[0] = '\0';
        return;
    }
    // A name too long for the buffer keeps its end, where the module's own file name is,
    // rather than its start, which only names the root.
    const size_t length = std::strlen(module);
    const size_t room = sizeof g_context - 1;
    if (length <= room) {
        std::memcpy(g_context, module, length + 1);
        return;
    }
    static const char elided[] = "...";
    std::memcpy(g_context, elided, sizeof elided - 1);
    // With room at 1023, a name of 2000 bytes gives "..." and its last 1020 bytes, copied from
    // offset 980.
    std::memcpy(g_context + sizeof elided - 1, module + length - (room - (sizeof elided - 1)),
                room - (sizeof elided - 1));
    g_context[room] = '\0';
}

} // namespace r13
