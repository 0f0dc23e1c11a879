#pragma once
// How the core decodes a picture file without depending on QtGui: the front-end hands it a
// decoder (makeQtImageDecoder in host/imaging), and tests may hand it one that fails.
//
// The decoder fills `out` and answers R13_IMAGE_OK, or answers one of the R13_IMAGE_* errors
// of r13_abi.h and leaves `out` as it was. frame: R13_BITMAP_FIRST_FRAME or 0 for the first picture
// of the file.

#include "core/common/NativePath.h"
#include "core/common/Picture.h"

#include <functional>

namespace r13 {

using ImageDecoder = std::function<int(const NativePath& path, int frame, Picture& out)>;

} // namespace r13
