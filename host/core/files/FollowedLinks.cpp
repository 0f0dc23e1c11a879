/*
 * Keeps a per-thread chain of scopes and lets the innermost decide whether a link to a folder is
 * entered. mayFollow fills that scope's records, from which note builds its line.
 */
#include "core/files/FollowedLinks.h"

#include "core/files/FileOps.h"

namespace r13 {

namespace {

thread_local FollowedLinks::Scope* current = nullptr;

} // namespace

FollowedLinks::Scope::Scope() : previous_(current)
{
    current = this;
}

FollowedLinks::Scope::~Scope()
{
    // Scopes must end in reverse order on the thread that made them, or current would point to a
    // destroyed one.
    current = previous_;
}

QString FollowedLinks::Scope::note() const
{
    if (cut_.empty())
        return QString();
    return QStringLiteral("r13host: not followed: %1 to folders already reached through another "
                          "link, listed as files (the first: %2)")
        .arg(cut_.size() == 1 ? QStringLiteral("1 link")
                              : QStringLiteral("%1 links").arg(cut_.size()),
             pathToText(firstCut_));
}

bool FollowedLinks::active()
{
    return current != nullptr;
}

bool FollowedLinks::mayFollow(const NativePath& folder, std::string_view name, dev_t device,
                              ino_t inode)
{
    Scope* scope = current;
    if (!scope)
        return true;
    NativePath link = joinPath(folder, NativePath(name));
    const auto found = scope->followed_.find({device, inode});
    if (found == scope->followed_.end()) {
        scope->followed_.emplace(std::make_pair(device, inode), std::move(link));
        return true;
    }
    // With a/x recorded for a folder, b/y to it is refused, while a/x read again still passes.
    if (found->second == link)
        return true;
    // Kept apart because cut_ sorts by path, not by order met; copied before the move below
    // empties link.
    if (scope->cut_.empty())
        scope->firstCut_ = link;
    scope->cut_.insert(std::move(link));
    return false;
}

} // namespace r13
