/*
 * Builds an icon from a ready picture or from a file name whose decoding waits for the first show.
 */
#include "core/modules/CommandIcon.h"

#include "core/resources/PictureTwin.h"

#include <r13_abi.h>

#include <utility>

namespace r13 {

CommandIcon CommandIcon::ofPicture(Picture picture)
{
    CommandIcon icon;
    icon.picture_ = std::move(picture);
    return icon;
}

CommandIcon CommandIcon::ofFile(NativePath file)
{
    CommandIcon icon;
    icon.file_ = std::move(file);
    icon.decoded_ = false;
    return icon;
}

const Picture& CommandIcon::show(const ImageDecoder& decoder, int* result)
{
    *result = R13_IMAGE_OK;
    if (decoded_)
        return picture_;
    // Set before decoding, so a file that fails, or a missing decoder, is not tried again on later
    // calls.
    decoded_ = true;
    *result = decoder ? PictureTwin::decode(decoder, file_, -1, picture_) : R13_IMAGE_WRONG_TYPE;
    return picture_;
}

} // namespace r13
