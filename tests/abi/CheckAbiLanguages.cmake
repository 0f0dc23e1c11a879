# cmake -DSOURCE_DIR=<the repository> -DWORK_DIR=<a folder for the compilers' output>
#       -P CheckAbiLanguages.cmake
cmake_minimum_required(VERSION 3.22)
# Compiles language_probe.c, which includes r13_abi.h and expands each of its macros, as
# C (C11, the header's own language) and as C++ (C++17, the project's), with GCC and with
# clang for Linux and with mingw-w64's GCC for Windows x64 and x86, where R13_CALL is
# __cdecl: the header is plain C that a C++ compiler takes too, as a module or host in
# either language includes it. Every warning the project's code is held to
# (cmake/R13Warnings.cmake) that applies to the language is on and makes an error, with
# -pedantic-errors besides. Each compilation that fails is named with its compiler and
# language.
include(${CMAKE_CURRENT_LIST_DIR}/CompilerErrors.cmake)
set(probe ${SOURCE_DIR}/tests/abi/language_probe.c)
set(install_step "scripts/install-deps.sh installs it")

# The warnings of cmake/R13Warnings.cmake, and the C ones that hold a header to prototypes.
set(common -Wall -Wextra -Wpedantic -pedantic-errors -Werror -Wshadow -Wcast-qual
    -Wmissing-declarations -Wredundant-decls -Wundef)
set(c_options -std=c11 -Wstrict-prototypes -Wmissing-prototypes -Wold-style-definition)
set(cxx_options -x c++ -std=c++17 -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    -Wextra-semi)

# The platform's name, then the C compiler and the C++ compiler.
set(compilers
    "linux-gcc|gcc|g++"
    "linux-clang|clang|clang++"
    "windows-x64-mingw|x86_64-w64-mingw32-gcc|x86_64-w64-mingw32-g++"
    "windows-x86-mingw|i686-w64-mingw32-gcc|i686-w64-mingw32-g++")

set(faults "")
set(checked 0)
foreach(entry IN LISTS compilers)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 platform)
    list(GET parts 1 c_compiler)
    list(GET parts 2 cxx_compiler)
    foreach(language C CXX)
        if(language STREQUAL "C")
            set(compiler ${c_compiler})
            set(options ${c_options})
        else()
            set(compiler ${cxx_compiler})
            set(options ${cxx_options})
        endif()
        find_program(found_${platform}_${language} ${compiler})
        if(NOT found_${platform}_${language})
            string(APPEND faults "\n  ${platform}: no compiler ${compiler}; ${install_step}")
            continue()
        endif()
        execute_process(
            COMMAND ${found_${platform}_${language}} ${options} ${common} -fsyntax-only
                    -I${SOURCE_DIR}/sdk/include ${probe}
            WORKING_DIRECTORY ${WORK_DIR}
            RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(failed)
            r13_compiler_errors("${output}" "${platform}, ${language} (${compiler})" faults)
        endif()
        math(EXPR checked "${checked} + 1")
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "r13_abi.h does not compile as both C and C++:${faults}")
endif()
message(STATUS "r13_abi.h compiles as C and as C++: ${checked} compilations of ${probe}")
