# What the two Windows toolchains share; each sets R13_MINGW_TRIPLE and includes this.
# Debian's mingw-w64 compilers with POSIX threads (the -posix variants, whose C++ runtime
# has std::thread and std::mutex), the runtime linked into every program and module so
# that it needs only system DLLs, and wine to run what was built (tests, try_run).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${R13_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${R13_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${R13_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${R13_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${R13_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(R13_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${R13_WINE})

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
