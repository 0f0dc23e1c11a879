#include "property/TableFaults.h"

#include <cerrno>

namespace r13::test {

namespace {

// The host's own entries, called by the wrappers.
decltype(R13HostTable::lister_init) g_listerInit = nullptr;
decltype(R13HostTable::file_rename) g_fileRename = nullptr;

long long g_listings = 0;
long long g_failingListing = 0;
long long g_renames = 0;
long long g_failingRename = 0;

// A refused listing is handed on as a listing of no folder, so that the lister yields
// nothing, as the host's does for a folder it cannot read, and nothing of the folder it
// listed before lingers in it.
r13_bool countedListerInit(R13Lister* lister, const char* dir, int32_t length, int32_t flags)
{
    if (++g_listings == g_failingListing) {
        g_listerInit(lister, "", 0, flags);
        return 0;
    }
    return g_listerInit(lister, dir, length, flags);
}

r13_bool countedFileRename(const char* from, int32_t fromLength, const char* to, int32_t toLength)
{
    if (++g_renames == g_failingRename) {
        errno = EACCES;
        return 0;
    }
    return g_fileRename(from, fromLength, to, toLength);
}

} // namespace

void TableFaults::install(R13HostTable& table)
{
    g_listings = g_failingListing = g_renames = g_failingRename = 0;
    g_listerInit = table.lister_init;
    g_fileRename = table.file_rename;
    table.lister_init = countedListerInit;
    table.file_rename = countedFileRename;
}

long long TableFaults::listings()
{
    return g_listings;
}

long long TableFaults::renames()
{
    return g_renames;
}

void TableFaults::failListing(long long call)
{
    g_failingListing = call;
}

void TableFaults::failRename(long long call)
{
    g_failingRename = call;
}

} // namespace r13::test
