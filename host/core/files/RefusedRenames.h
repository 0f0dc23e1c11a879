#pragma once
// The renames the host refused for a module (GeFRename): the module may say nothing of them,
// so the host does, on its console, in the load report's style. One line a refusal, with both
// names and the system's reason; past the first lines of one call into a module the rest are
// counted, and the call's end says how many more there were, so a commit of thousands of
// refusals costs the console a screenful, not thousands of lines.

#include "core/common/NativePath.h"

#include <cstddef>

namespace r13 {

class Console;

class RefusedRenames {
public:
    // Refusals of one call that get a line of their own.
    static constexpr size_t kShownPerCall = 20;

    explicit RefusedRenames(Console& console);

    // `from` could not be renamed to `to`; `error` is the errno the system gave (0: none).
    void refused(const NativePath& from, const NativePath& to, int error);
    // The call into the module has ended: the count of the refusals not shown, if any, then
    // a fresh count for the next call.
    void callEnded();

private:
    Console& console_;
    size_t thisCall_ = 0;
};

} // namespace r13
