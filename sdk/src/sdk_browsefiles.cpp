#include "sdk_browsefiles.h"

#include "sdk_internal.h"

#include <utility>

using sdk_detail::HostFn;

BrowseFiles* BrowseFiles::Alloc()
{
    auto create = HostFn(&R13HostTable::lister_new);
    if (!create)
        return nullptr;
    BrowseFiles* browse = SDK_NEW BrowseFiles;
    if (!browse)
        return nullptr;
    browse->lister = create();
    if (!browse->lister)
        Free(browse);
    return browse;
}

void BrowseFiles::Free(BrowseFiles*& browse)
{
    delete browse;
    browse = nullptr;
}

BrowseFiles::~BrowseFiles()
{
    if (!lister)
        return;
    if (auto release = HostFn(&R13HostTable::lister_free))
        release(lister);
}

Bool BrowseFiles::Init(const Filename& directory, LONG flags)
{
    auto init = HostFn(&R13HostTable::lister_init);
    if (!lister || !init)
        return FALSE;
    const std::string& path = directory.GetNative();
    return init(lister, path.data(), sdk_detail::Length(path), flags) ? TRUE : FALSE;
}

Bool BrowseFiles::GetNext()
{
    auto next = HostFn(&R13HostTable::lister_next);
    if (!lister || !next)
        return FALSE;
    return next(lister) ? TRUE : FALSE;
}

Bool BrowseFiles::IsDir()
{
    auto isDir = HostFn(&R13HostTable::lister_is_dir);
    if (!lister || !isDir)
        return FALSE;
    return isDir(lister) ? TRUE : FALSE;
}

Filename BrowseFiles::GetFilename()
{
    auto name = HostFn(&R13HostTable::lister_name);
    if (!lister || !name)
        return Filename();
    sdk_detail::PathResult result;
    name(lister, result.Sink());
    return Filename::FromNative(std::move(result.bytes));
}
