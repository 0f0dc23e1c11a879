# macOS on Apple silicon (the arm64 slice of Varnel.dylib), cross-built with zig and ld64.lld.
set(R13_MACOS_ARCH arm64)
set(R13_ZIG_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/macos-common.cmake)
