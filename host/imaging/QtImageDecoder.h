#pragma once
// The picture decoder of both front-ends: Qt's image readers (PNG, JPEG and the formats of
// the installed image-format plug-ins, TIFF among them, but not TGA), the format found from
// the content.

#include "core/common/ImageDecoder.h"

#include <QtGlobal>

namespace r13 {

// 8192 x 8192 pixels: 256 MiB once decoded to 32-bit ARGB.
constexpr qint64 kDefaultMaxPicturePixels = qint64(8192) * 8192;

// A decoder that refuses, before decoding, a picture whose announced size exceeds
// maxPixels (R13_IMAGE_OUT_OF_MEMORY), and that caps Qt's own allocation to match, so a
// file that lies about its size cannot exhaust memory either. Answers:
//   R13_IMAGE_NOT_EXISTING   no such file
//   R13_IMAGE_FILE_ERROR     the file cannot be opened or read (a folder, no permission)
//   R13_IMAGE_WRONG_TYPE     not a picture format Qt can read, or TGA
//   R13_IMAGE_OUT_OF_MEMORY  larger than the limit, or no memory
//   R13_IMAGE_FILE_STRUCTURE truncated or corrupt, or no such frame
// frame: -1 or 0 (any value below 1) for the first picture, n for the (n+1)-th of a
// multi-picture file.
ImageDecoder makeQtImageDecoder(qint64 maxPixels = kDefaultMaxPicturePixels);

} // namespace r13
