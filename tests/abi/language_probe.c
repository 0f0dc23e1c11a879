/* Compiled, never run, by tests/abi/CheckAbiLanguages.cmake: once as C and once as C++,
 * with every warning the project's code is held to that applies to the language. It
 * includes r13_abi.h alone and expands each macro of it, so that a construct only one of
 * the two languages accepts fails the compilation in the header or in a macro's body. */
#include "r13_abi.h"

/* The module's one export, as a module of either language declares and defines it. */
#ifdef __cplusplus
extern "C" {
#endif
R13_EXPORT R13Result R13_CALL c4d_main(R13Request request, void* p1, void* p2, void* p3);
#ifdef __cplusplus
}
#endif

/* The export has the type the host calls it by. */
static const R13MainFn probe_main = c4d_main;

/* Each growth macro and size of the header, as a module reads them. */
static const size_t probe_sizes[] = {
    R13_COMMAND_CALLBACKS_FIRST_SIZE, R13_DIALOG_CALLBACKS_FIRST_SIZE,
    R13_USER_AREA_CALLBACKS_FIRST_SIZE, R13_COMMAND_REGISTRATION_FIRST_SIZE,
    R13_HOST_TABLE_FIRST_SIZE};

static int probe_has_apply(const R13HostTable* table)
{
    return R13_HOST_TABLE_HAS(table, list_view_apply) ? 1 : 0;
}

static R13HostTable probe_table;

R13_USED R13_EXPORT R13Result R13_CALL c4d_main(R13Request request, void* p1, void* p2, void* p3)
{
    (void)p2;
    (void)p3;
    (void)probe_sizes;
    (void)probe_main;
    if (request != R13_REQUEST_INIT || p1 != &probe_table)
        return R13_RESULT_ERROR;
    if (probe_table.version < R13_API_VERSION_MIN || probe_table.size < R13_HOST_TABLE_FIRST_SIZE)
        return R13_RESULT_REFUSED;
    return probe_has_apply(&probe_table) ? R13_RESULT_OK : R13_RESULT_FALSE;
}
