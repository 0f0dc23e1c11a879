#pragma once
// Which links to folders a walk may follow. A tree of links can reach one folder by
// exponentially many paths (folders that each hold two links to the next), and a link to a
// pseudo file system reaches without end in practice, so within one call into a module, and
// within one module discovery, a folder is entered through one link only: the first link to
// it that the lister meets, leaving aside links back up their own path (which the lister
// refuses to enter). Every other link to the same folder lists as an entry that is not a
// folder. A real folder and one link to it are both listed, as a folder reached twice.
//
// The rule holds while a Scope lives (the innermost one on this thread); outside any,
// every link to a folder is followed.

#include "core/common/NativePath.h"

#include <QString>

#include <map>
#include <set>
#include <string_view>
#include <utility>

#include <sys/types.h>

namespace r13 {

class FollowedLinks {
public:
    // One call into a module, or one module discovery: its own record of the links followed,
    // current on this thread while it lives.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // One console line when links were not followed, else empty.
        QString note() const;

    private:
        friend class FollowedLinks;
        Scope* previous_;
        // Device and inode of each folder a link was followed to, and the path of that link.
        std::map<std::pair<dev_t, ino_t>, NativePath> followed_;
        // Each link not followed, once however often it was read, and the first of them.
        std::set<NativePath> cut_;
        NativePath firstCut_;
    };

    // Whether a Scope is current on this thread.
    static bool active();

    // Whether the link `name` in the folder `folder` (the path the lister was given), which
    // leads to the folder with this device and inode, is followed. The same link, at the
    // same path, gets the same answer every time it is read.
    static bool mayFollow(const NativePath& folder, std::string_view name, dev_t device,
                          ino_t inode);
};

} // namespace r13
