# Read after CMake's rules for Darwin (CMAKE_USER_MAKE_RULES_OVERRIDE_CXX, set by
# macos-common.cmake): a shared library, as each plug-in module is on macOS, is linked by
# ld64.lld itself, as a dylib of the toolchain's architecture and minimum macOS, with the
# C++ runtime zig built and the stub of the system library. Options a target gives with
# LINKER: go to ld64.lld as they are.
string(JOIN " " r13_runtime ${R13_MACOS_RUNTIME_LIBS} ${R13_MACOS_SYSTEM_STUB})
set(CMAKE_CXX_CREATE_SHARED_LIBRARY
    "${R13_LD64} -dylib -arch ${R13_MACOS_ARCH} -platform_version macos ${R13_MACOS_MIN} ${R13_MACOS_MIN} -dead_strip -fatal_warnings <LINK_FLAGS> -o <TARGET> <SONAME_FLAG> <TARGET_INSTALLNAME_DIR><TARGET_SONAME> <OBJECTS> <LINK_LIBRARIES> ${r13_runtime}")
set(CMAKE_SHARED_LIBRARY_SONAME_CXX_FLAG "-install_name")
unset(CMAKE_CXX_LINKER_WRAPPER_FLAG)
unset(CMAKE_CXX_LINKER_WRAPPER_FLAG_SEP)
