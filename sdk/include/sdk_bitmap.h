/*
 * sdk_bitmap.h - BaseBitmap (a picture decoded by the host) and AutoBitmap.
 */
#ifndef SDK_BITMAP_H
#define SDK_BITMAP_H

#include "sdk_filename.h"
#include "sdk_memory.h"
#include "sdk_string.h"
#include "sdk_types.h"

class BaseBitmap : public HostAllocated {
public:
    /* A new empty bitmap (0 by 0), or null when the host or the memory refuses. */
    static BaseBitmap* Alloc();
    /* Frees the bitmap and sets the pointer to null; null is allowed. */
    static void Free(BaseBitmap*& bitmap);

    /* Loads picture file `name` (frame -1: the first). Answers the host's result:
     * 1 (R13_IMAGE_OK) when the picture loaded, else one of the R13_IMAGE_* errors; the
     * bitmap is then left as it was. *ismovie, when given, is set to FALSE: the host
     * decodes still pictures only. */
    LONG Init(const Filename& name, LONG frame = -1, Bool* ismovie = nullptr);
    /* Width and height in pixels. */
    LONG GetBw() const;
    LONG GetBh() const;

    const R13Bitmap* GetHandle() const;

private:
    BaseBitmap() = default;
    ~BaseBitmap();

    R13Bitmap* bitmap = nullptr;
};

/* A bitmap loaded from the file `name` in the plug-in folder's res subfolder, freed at
 * the end of the scope. Holds null when the bitmap cannot be allocated or the load does
 * not answer 1. */
class AutoBitmap {
public:
    explicit AutoBitmap(const String& name);
    ~AutoBitmap();
    AutoBitmap(const AutoBitmap&) = delete;
    AutoBitmap& operator=(const AutoBitmap&) = delete;

    operator BaseBitmap*() const { return bitmap; }
    BaseBitmap* Get() const { return bitmap; }

private:
    BaseBitmap* bitmap;
};

#endif
