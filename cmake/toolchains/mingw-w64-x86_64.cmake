# Windows x64 (modules named .cdl64), cross-built with mingw-w64 and run under wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(R13_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
