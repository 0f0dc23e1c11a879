#pragma once
// Paths as the file system spells them. On Linux a name is any bytes but '/' and '\0' and
// need not be UTF-8, so the host keeps paths as bytes and converts to text only for display
// and searching (FileOps: pathToText, textToPath). The helpers below split on '/' alone and
// never touch the bytes between separators.

#include <string>

namespace r13 {

using NativePath = std::string;

// `folder` and `name` with exactly one '/' between them. An empty side gives the other
// side unchanged; the root "/" stays "/".
inline NativePath joinPath(const NativePath& folder, const NativePath& name)
{
    if (folder.empty())
        return name;
    if (name.empty())
        return folder;
    size_t folderEnd = folder.find_last_not_of('/');
    size_t nameStart = name.find_first_not_of('/');
    NativePath head =
        folderEnd == NativePath::npos ? NativePath() : folder.substr(0, folderEnd + 1);
    NativePath tail = nameStart == NativePath::npos ? NativePath() : name.substr(nameStart);
    return head + "/" + tail;
}

// The text after the last '/': "a/b" -> "b", "b" -> "b", "a/b/" -> "" (a path that ends in
// '/' names a folder, not an element in it).
inline NativePath lastElement(const NativePath& path)
{
    size_t slash = path.rfind('/');
    return slash == NativePath::npos ? path : path.substr(slash + 1);
}

// The path without its last element and the '/' before it: "a/b" -> "a", "/a" -> "/",
// "a" -> "", "/" -> "/". Repeated separators before the last element are dropped too.
inline NativePath parentPath(const NativePath& path)
{
    size_t slash = path.rfind('/');
    if (slash == NativePath::npos)
        return NativePath();
    size_t end = path.find_last_not_of('/', slash);
    if (end == NativePath::npos)
        return NativePath("/");
    return path.substr(0, end + 1);
}

} // namespace r13
