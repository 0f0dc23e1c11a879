/*
 * Walks a directory through a lister of the host, which the BrowseFiles object owns from Alloc to
 * its destructor. Init points the lister at a directory, GetNext advances it, and IsDir and
 * GetFilename ask about the entry it stands on. Names come back through a callback that copies the
 * bytes before the Filename is built.
 */
#include "sdk_browsefiles.h"

#include "sdk_internal.h"

#include <string.h>

#include <string>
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
    // Without a lister the object is useless: Free deletes it and sets `browse` to null, which is
    // then returned.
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

namespace {

/* A name as the lister hands it over: one path element, nearly always short enough for the
 * stack, from where the Filename is made in one step. A longer one is kept on the heap. */
struct NameResult {
    char small[256];
    size_t length = 0;
    std::string large;
    Bool assigned = FALSE;

    // The length alone tells where the bytes lie, so this test must match the one in Assign. No
    // zero is stored, so a name of 256 bytes still fits `small`, and one of 257 is in `large`.
    const char* Bytes() const { return length <= sizeof small ? small : large.data(); }

    // Called by the host while lister_name runs. A null pointer or a length below 1 counts as an
    // empty name.
    static void Assign(void* context, const char* bytes, int32_t length)
    {
        NameResult* result = static_cast<NameResult*>(context);
        result->length = bytes && length > 0 ? static_cast<size_t>(length) : 0;
        try {
            if (result->length == 0)
                result->large.clear();
            else if (result->length <= sizeof result->small)
                memcpy(result->small, bytes, result->length);
            else
                result->large.assign(bytes, result->length);
            result->assigned = TRUE;
        } catch (...) {
            // The exception must not pass through the host's call; length 0 turns the name into an
            // empty one instead of pointing at bytes never stored.
            result->length = 0;
            result->assigned = FALSE;
        }
    }
};

} // namespace

Filename BrowseFiles::GetFilename()
{
    auto name = HostFn(&R13HostTable::lister_name);
    if (!lister || !name)
        return Filename();
    NameResult result;
    name(lister, R13PathSink{&result, NameResult::Assign});
    return Filename::FromNative(result.Bytes(), static_cast<LONG>(result.length));
}
