/*
 * nomain: a shared object of the native module kind that has no c4d_main, for the
 * host's "missing c4d_main" outcome. It exports one unrelated function so that it is a
 * real, loadable library.
 */
extern "C" __attribute__((visibility("default"))) int nomain_answer();

int nomain_answer()
{
    return 42;
}
