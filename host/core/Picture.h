#pragma once
// A decoded picture as the core keeps it for a bitmap handle: plain data, so that the core
// needs no QtGui. Pixels are row by row from the top, each 0xAARRGGBB, not premultiplied.

#include <cstdint>
#include <vector>

namespace r13 {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb; // width * height pixels
};

} // namespace r13
