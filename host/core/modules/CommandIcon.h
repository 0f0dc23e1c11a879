#pragma once
// A command's icon as the host keeps it: the picture of the bitmap a module handed over,
// copied when it registered, or the picture file a module named, decoded the first time
// the icon is shown. A start of hundreds of modules then decodes no picture, and a host
// that never shows its menus decodes none at all.

#include "core/common/ImageDecoder.h"
#include "core/common/NativePath.h"
#include "core/common/Picture.h"

namespace r13 {

class CommandIcon {
public:
    CommandIcon() = default; // no icon
    static CommandIcon ofPicture(Picture picture);
    static CommandIcon ofFile(NativePath file);

    // The picture to show. A named file is decoded, with its "@2x" twin, on the first call;
    // *result is then the decoder's answer (an R13_IMAGE_* value), and the picture stays
    // empty when that is an error. On every other call *result is R13_IMAGE_OK.
    const Picture& show(const ImageDecoder& decoder, int* result);
    // The file named for the icon; empty for a picture handed over, or none.
    const NativePath& file() const { return file_; }

private:
    Picture picture_;
    NativePath file_;
    bool decoded_ = true; // false while the named file waits to be decoded
};

} // namespace r13
