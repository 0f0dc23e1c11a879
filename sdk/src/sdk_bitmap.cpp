/*
 * Wraps a bitmap of the host in an SDK object that owns it, and loads image files into it. Each
 * operation looks up its host function first and falls back to null, 0 or an error code when that
 * or the bitmap is missing. AutoBitmap adds loading by name from the plug-in's res folder.
 */
#include "sdk_bitmap.h"

#include "sdk_general.h"
#include "sdk_internal.h"

using sdk_detail::HostFn;

BaseBitmap* BaseBitmap::Alloc()
{
    auto create = HostFn(&R13HostTable::bitmap_new);
    if (!create)
        return nullptr;
    BaseBitmap* bmp = SDK_NEW BaseBitmap;
    if (!bmp)
        return nullptr;
    bmp->bitmap = create();
    // Free also nulls `bmp` through its reference parameter, so the return below then yields null.
    if (!bmp->bitmap)
        Free(bmp);
    return bmp;
}

void BaseBitmap::Free(BaseBitmap*& bmp)
{
    delete bmp;
    bmp = nullptr;
}

BaseBitmap::~BaseBitmap()
{
    if (!bitmap)
        return;
    if (auto release = HostFn(&R13HostTable::bitmap_free))
        release(bitmap);
}

LONG BaseBitmap::Init(const Filename& name, LONG frame, Bool* ismovie)
{
    if (ismovie)
        *ismovie = FALSE;
    auto init = HostFn(&R13HostTable::bitmap_init);
    if (!bitmap || !init)
        return R13_IMAGE_OUT_OF_MEMORY;
    const std::string& path = name.GetNative();
    return init(bitmap, path.data(), sdk_detail::Length(path), frame);
}

LONG BaseBitmap::GetBw() const
{
    auto width = HostFn(&R13HostTable::bitmap_width);
    return bitmap && width ? width(bitmap) : 0;
}

LONG BaseBitmap::GetBh() const
{
    auto height = HostFn(&R13HostTable::bitmap_height);
    return bitmap && height ? height(bitmap) : 0;
}

const R13Bitmap* BaseBitmap::GetHandle() const
{
    return bitmap;
}

AutoBitmap::AutoBitmap(const String& name) : bitmap(BaseBitmap::Alloc())
{
    if (!bitmap)
        return;
    try {
        Filename file = GeGetPluginPath() + Filename("res") + Filename(name);
        if (bitmap->Init(file) != R13_IMAGE_OK)
            BaseBitmap::Free(bitmap);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the bitmap must
        // be freed here.
        BaseBitmap::Free(bitmap);
        throw;
    }
}

AutoBitmap::~AutoBitmap()
{
    BaseBitmap::Free(bitmap);
}
