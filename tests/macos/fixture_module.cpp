// A module of the smallest form, from which tests/macos/check-fixtures.sh links faulty
// variants for the check of the modules' form: c4d_main, and one more function that is
// visible, as a symbol of a static library or the C++ runtime may be, and that a correct
// link leaves unexported.
#include "r13_abi.h"

extern "C" __attribute__((visibility("default"))) int r13_fixture_visible(int x);
extern "C" __attribute__((visibility("default"))) int r13_fixture_visible(int x)
{
    return x + 1;
}

extern "C" R13_EXPORT R13Result R13_CALL c4d_main(R13Request request, void*, void*, void*)
{
    return request == R13_REQUEST_END ? R13_RESULT_OK : r13_fixture_visible(-1);
}
