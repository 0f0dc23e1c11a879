/*
 * Finds and loads the double-size file that lies beside an ordinary picture. decode() reads the
 * main picture first; attach() then decodes the file named by pathOf() and keeps it only if both
 * sides fit.
 */
#include "core/resources/PictureTwin.h"

#include <r13_abi.h>

#include <utility>

#include <sys/stat.h>

namespace r13 {

NativePath PictureTwin::pathOf(const NativePath& file)
{
    // The slash matters because a folder name may hold a dot: in a.b/pic the dot at 1 lies before
    // the name's start at 4, so the result is a.b/pic@2x.
    const size_t slash = file.rfind('/');
    const size_t nameStart = slash == NativePath::npos ? 0 : slash + 1;
    const size_t dot = file.rfind('.');
    // A dot that starts the name (".banner") is no suffix's.
    if (dot == NativePath::npos || dot <= nameStart)
        return file + "@2x";
    return file.substr(0, dot) + "@2x" + file.substr(dot);
}

void PictureTwin::attach(const ImageDecoder& decoder, const NativePath& file, int32_t frame,
                         Picture& picture)
{
    // Cleared first, so that each early return below leaves no twin from an earlier load.
    picture.twice.reset();
    if (!decoder || picture.width <= 0 || picture.height <= 0)
        return;
    const NativePath twin = pathOf(file);
    struct stat status {};
    if (::stat(twin.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    auto twice = std::make_shared<Picture>();
    if (decoder(twin, frame, *twice) != R13_IMAGE_OK || twice->width != 2 * picture.width ||
        twice->height != 2 * picture.height)
        return;
    picture.twice = std::move(twice);
}

int PictureTwin::decode(const ImageDecoder& decoder, const NativePath& file, int32_t frame,
                        Picture& out)
{
    Picture picture;
    const int result = decoder(file, frame, picture);
    if (result == R13_IMAGE_OK) {
        attach(decoder, file, frame, picture);
        out = std::move(picture);
    }
    return result;
}

} // namespace r13
