/*
 * sdk_bitmap.h - BaseBitmap (a picture decoded by the host) and AutoBitmap.
 */
#ifndef SDK_BITMAP_H
#define SDK_BITMAP_H

#include "sdk_filename.h"
#include "sdk_memory.h"
#include "sdk_string.h"
#include "sdk_types.h"

/* What BaseBitmap::Init answers. */
enum IMAGERESULT {
    IMAGERESULT_OK = R13_IMAGE_OK,                        /* the picture loaded */
    IMAGERESULT_NOT_EXISTING = R13_IMAGE_NOT_EXISTING,    /* no such file */
    IMAGERESULT_WRONG_TYPE = R13_IMAGE_WRONG_TYPE,        /* not a kind the host decodes */
    IMAGERESULT_OUT_OF_MEMORY = R13_IMAGE_OUT_OF_MEMORY,  /* too large, or no memory */
    IMAGERESULT_FILE_ERROR = R13_IMAGE_FILE_ERROR,        /* the file cannot be read */
    IMAGERESULT_FILE_STRUCTURE = R13_IMAGE_FILE_STRUCTURE /* truncated or corrupt */
};

/* BaseBitmap::Init's frame for the first picture of a file. */
const LONG BITMAPFRAME_FIRST = R13_BITMAP_FIRST_FRAME;

class BaseBitmap : public HostAllocated {
public:
    /* A new empty bitmap (0 by 0), or null when the host or the memory refuses. */
    static BaseBitmap* Alloc();
    /* Frees the bitmap and sets the pointer to null; null is allowed. */
    static void Free(BaseBitmap*& bitmap);

    /* Loads picture file `name` (frame: BITMAPFRAME_FIRST), replacing what the bitmap
     * held. Answers IMAGERESULT_OK (1) when the picture loaded, else one of the other
     * IMAGERESULT_* values, and the bitmap is left as it was; IMAGERESULT_OUT_OF_MEMORY
     * also without a host bitmap. *ismovie, when given, is set to FALSE: the host
     * decodes still pictures only. */
    LONG Init(const Filename& name, LONG frame = BITMAPFRAME_FIRST, Bool* ismovie = nullptr);
    /* Width and height in pixels; 0 before a picture loaded or without a host bitmap. */
    LONG GetBw() const;
    LONG GetBh() const;

    /* The host bitmap, owned by this object (null when none could be created). */
    const R13Bitmap* GetHandle() const;

private:
    BaseBitmap() = default;
    ~BaseBitmap();

    R13Bitmap* bitmap = nullptr;
};

/* A bitmap loaded from the file `name` in the plug-in folder's res subfolder, freed at
 * the end of the scope. Holds null when the bitmap cannot be allocated or the load does
 * not answer IMAGERESULT_OK. */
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
