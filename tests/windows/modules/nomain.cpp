// A DLL of the native module kind with no c4d_main: a real, loadable library that is no
// plug-in. It exports one unrelated function.

extern "C" __declspec(dllexport) int nomain_answer();

int nomain_answer()
{
    return 42;
}
