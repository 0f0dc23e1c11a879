// The guard around every call into a module: a fault inside it (an access violation or
// any other structured exception of error severity) ends the call, and the host goes on.

#include "TestHostState.h"

#include <cstdio>

namespace r13::test {

TestHost::State* host = nullptr;

namespace {

// The innermost guarded call's jump buffer (__builtin_setjmp's five words), and what
// faulted.
void** faultJump = nullptr;
DWORD faultCode = 0;

// Hardware faults and every other structured exception of error severity end the guarded
// call. Exceptions of lower severity (a C++ exception thrown and caught inside a module,
// a debug print) go their way.
LONG CALLBACK onException(EXCEPTION_POINTERS* info)
{
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (!faultJump || (code & 0xF0000000u) != 0xC0000000u)
        return EXCEPTION_CONTINUE_SEARCH;
    faultCode = code;
    void** target = faultJump;
    faultJump = nullptr;
    __builtin_longjmp(target, 1);
}

} // namespace

void print(const std::string& line)
{
    host->console.push_back(line);
}

__attribute__((noinline)) bool guarded(R13Module* module, const char* what,
                                       const std::function<void()>& call)
{
    if (module && module->faulted)
        return false;
    void* buffer[5] = {};
    void** const outer = faultJump;
    if (__builtin_setjmp(buffer)) {
        faultJump = outer;
        if (module)
            module->faulted = true;
        char details[96];
        std::snprintf(details, sizeof details, " (exception 0x%08lX in %s)",
                      static_cast<unsigned long>(faultCode), what);
        print(std::string(kPrefix) + "faulted: " + (module ? module->path : "?") + details);
        return false;
    }
    faultJump = buffer;
    call();
    faultJump = outer;
    return true;
}

void catchFaults()
{
    static PVOID handler = AddVectoredExceptionHandler(1, onException);
    (void)handler;
}

std::u16string units(const uint16_t* text, int32_t length)
{
    if (!text || length <= 0)
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
}

std::string bytes(const char* path, int32_t length)
{
    if (!path || length <= 0)
        return std::string();
    return std::string(path, static_cast<size_t>(length));
}

void give(R13PathSink out, const std::string& path)
{
    if (out.assign)
        out.assign(out.context, path.data(), static_cast<int32_t>(path.size()));
}

void give(R13TextSink out, const std::u16string& text)
{
    if (out.assign)
        out.assign(out.context, reinterpret_cast<const uint16_t*>(text.data()),
                   static_cast<int32_t>(text.size()));
}

} // namespace r13::test
