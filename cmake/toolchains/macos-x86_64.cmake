# macOS on Intel (the x86-64 slice of Varnel.dylib), cross-built with zig and ld64.lld.
set(R13_MACOS_ARCH x86_64)
set(R13_ZIG_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/macos-common.cmake)
