/*
 * sdk_browsefiles.h - BrowseFiles, a lister of one directory level (host's lister).
 *
 * The host yields the entries in name order, never the folder itself or its parent,
 * reports a link to a directory as a directory, and yields nothing for a folder that
 * is missing, unreadable or closes a link cycle.
 */
#ifndef SDK_BROWSEFILES_H
#define SDK_BROWSEFILES_H

#include "sdk_filename.h"
#include "sdk_memory.h"
#include "sdk_types.h"

/* Flags for BrowseFiles::Init; none is defined, so a plug-in passes BROWSEFILESFLAGS_0. */
enum BROWSEFILESFLAGS { BROWSEFILESFLAGS_0 = R13_FLAGS_NONE };

class BrowseFiles : public HostAllocated {
public:
    /* A new lister, or null when the host or the memory refuses. */
    static BrowseFiles* Alloc();
    /* Frees the lister and sets the pointer to null; null is allowed. */
    static void Free(BrowseFiles*& browse);

    /* Sets the lister before the first entry of `directory` (flags: BROWSEFILESFLAGS_0).
     * May be called again to start over. FALSE when the folder yields no entries because
     * it cannot be listed. */
    Bool Init(const Filename& directory, LONG flags);
    /* Advances to the next entry; FALSE when none is left. */
    Bool GetNext();
    /* Whether the current entry is a directory; FALSE before the first GetNext. */
    Bool IsDir();
    /* The current entry's name (one path element, native bytes); empty before the first
     * GetNext. */
    Filename GetFilename();

private:
    BrowseFiles() = default;
    ~BrowseFiles();

    R13Lister* lister = nullptr;
};

#endif
