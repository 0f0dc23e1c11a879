#pragma once
// The "@2x" twin of a picture file: the same picture at twice the width and height, lying
// beside it under the usual name (banner@2x.tif beside banner.tif). A bitmap loaded from a
// file keeps its twin too, so that a front-end can draw it sharp on a screen of twice the
// pixel density, while the plug-in sees and draws in the picture's own size.

#include "core/common/ImageDecoder.h"
#include "core/common/NativePath.h"
#include "core/common/Picture.h"

namespace r13 {

class PictureTwin {
public:
    // The twin's path: "@2x" before the last suffix of the file's name, or at its end.
    static NativePath pathOf(const NativePath& file);

    // Decodes the twin of `file` into `picture.twice` when it is there and is exactly twice
    // the picture's size; otherwise the picture keeps none. A twin that cannot be read is no
    // fault: the picture is shown at its own size, as without one.
    static void attach(const ImageDecoder& decoder, const NativePath& file, int32_t frame,
                       Picture& picture);
    // Decodes `file` into `out` with its twin attached: the decoder's answer, and on an
    // error `out` is left as it was.
    static int decode(const ImageDecoder& decoder, const NativePath& file, int32_t frame,
                      Picture& out);
};

} // namespace r13
