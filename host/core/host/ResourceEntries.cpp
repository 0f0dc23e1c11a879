// A plug-in's resources, and the pictures it loads as bitmaps.

#include "core/host/TableEntries.h"

#include "core/host/TableArguments.h"
#include "core/host/TableHandles.h"
#include "core/resources/PictureTwin.h"

#include <memory>
#include <new>
#include <optional>

namespace r13::entry {

// A null folder or a length of zero or less reaches the loader as an empty path, and a null answer
// means that either the load or the allocation of the handle failed.
R13Resource* resourceLoad(R13Module* module, const char* folder, int32_t length)
{
    std::unique_ptr<ResourceSet> set = host().modules().loadResources(module, path(folder, length));
    if (!set)
        return nullptr;
    // The nothrow form turns a lack of memory into a null handle; the set is then still owned by
    // the local pointer and freed on return.
    auto* resource = new (std::nothrow) R13Resource;
    if (resource)
        resource->set = std::move(set);
    return resource;
}

void resourceFree(R13Resource* resource)
{
    delete resource;
}

r13_bool resourceString(const R13Resource* resource, int32_t id, R13TextSink out)
{
    if (!resource || !resource->set)
        return 0;
    // The optional keeps a missing string, answered with 0, apart from one that is present but
    // empty, which is given and answered with 1.
    const std::optional<QString> value = resource->set->string(id);
    if (!value)
        return 0;
    // The sink is handed a pointer into this local string, so it must copy the units before it
    // returns.
    give(out, *value);
    return 1;
}

R13Bitmap* bitmapNew()
{
    return new (std::nothrow) R13Bitmap;
}

void bitmapFree(R13Bitmap* bitmap)
{
    delete bitmap;
}

R13ImageResult bitmapInit(R13Bitmap* bitmap, const char* bytes, int32_t length, int32_t frame)
{
    if (!bitmap)
        return R13_IMAGE_OUT_OF_MEMORY;
    const NativePath file = path(bytes, length);
    if (file.empty())
        return R13_IMAGE_NOT_EXISTING;
    if (!host().imageDecoder())
        return R13_IMAGE_WRONG_TYPE;
    return PictureTwin::decode(host().imageDecoder(), file, frame, bitmap->picture);
}

int32_t bitmapWidth(const R13Bitmap* bitmap)
{
    return bitmap ? bitmap->picture.width : 0;
}

int32_t bitmapHeight(const R13Bitmap* bitmap)
{
    return bitmap ? bitmap->picture.height : 0;
}

} // namespace r13::entry
