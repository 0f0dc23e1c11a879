// A module whose PluginStart writes through a null pointer: a real access violation
// inside a call from the host.

#include "r13sdk.h"

namespace {

// Read through a volatile, so that the compiler cannot see the address and replace the
// write with a trap of its own.
int* volatile nowhere = nullptr;

} // namespace

Bool PluginStart()
{
    GePrint(String("faultstart: about to fault"));
    *nowhere = 1;
    return TRUE;
}

Bool PluginMessage(LONG, void*)
{
    return TRUE;
}

void PluginEnd()
{
}
