#pragma once
// A decoded picture as the core keeps it for a bitmap handle: plain data, so that the core
// needs no QtGui. Pixels are row by row from the top, each 0xAARRGGBB, not premultiplied.

#include <cstdint>
#include <memory>
#include <vector>

namespace r13 {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb; // width * height pixels
    // The same picture at twice the width and height, from the file's "@2x" twin beside it
    // (banner@2x.tif for banner.tif), where there is one: drawn in its place where a screen
    // has twice the pixels. The plug-in sees only the picture's own size.
    std::shared_ptr<const Picture> twice;
};

} // namespace r13
