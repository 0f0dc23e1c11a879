// peak_rss OUT PROGRAM [ARGUMENTS...]
//
// Runs PROGRAM with its standard output discarded, waits for it, and writes its peak
// resident size in KiB (the kernel's ru_maxrss) to the file OUT; exits with PROGRAM's
// status.
//
// A process started straight from a large one inherits the large one's peak: a vfork
// shares its memory until the exec, a fork copies its page tables, and the kernel keeps the
// higher figure across the exec. This tool is small, so what it starts is counted alone.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_rss OUT PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "peak_rss: fork: %s\n", std::strerror(errno));
        return 1;
    }
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            ::dup2(quiet, STDOUT_FILENO);
        ::execv(argv[2], argv + 2);
        std::fprintf(stderr, "peak_rss: cannot run %s: %s\n", argv[2], std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::fprintf(stderr, "peak_rss: wait4: %s\n", std::strerror(errno));
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out || std::fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(out) != 0) {
        std::fprintf(stderr, "peak_rss: cannot write %s\n", argv[1]);
        return 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
