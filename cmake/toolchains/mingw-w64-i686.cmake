# Windows x86 (modules named .cdl), cross-built with mingw-w64 and run under wine.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(R13_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
