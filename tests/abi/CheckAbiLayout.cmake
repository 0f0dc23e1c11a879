# cmake -DSOURCE_DIR=<the repository> -DLINUX_CC=<the Linux build's C compiler>
#       -DWORK_DIR=<a folder for the compiler's output> -P CheckAbiLayout.cmake
cmake_minimum_required(VERSION 3.22)
# Compiles layout_probe.c, which asserts every number of AbiLayout.h, for each platform a
# module is built for (Linux x86-64; Windows x64 and x86 with mingw-w64; macOS x86-64 and
# arm64 with zig) and with the compiler a host vendor builds with there (MSVC's layout, by
# clang's x86_64-pc-windows-msvc and i686-pc-windows-msvc targets), each with the
# compiler's default packing, with a packing given on the command line (-fpack-struct=N,
# the /ZpN of those compilers) and inside a "#pragma pack(push, N)" the includer left open:
# r13_abi.h pins its structs' layout whatever the includer packs, and gives the includer
# its packing back. Each layout that differs is named with its platform and its setting.
# Also fails if a struct of the header has no rows in the table.
include(${CMAKE_CURRENT_LIST_DIR}/CompilerErrors.cmake)
set(header ${SOURCE_DIR}/sdk/include/r13_abi.h)
set(table ${SOURCE_DIR}/tests/abi/AbiLayout.h)
set(probe ${SOURCE_DIR}/tests/abi/layout_probe.c)
set(zig_cc ${SOURCE_DIR}/cmake/toolchains/zig/cc)
set(install_step "scripts/install-deps.sh installs it")

file(STRINGS ${header} declared REGEX "^typedef struct [A-Za-z0-9_]+ {")
file(STRINGS ${table} tabled REGEX "^R13_LAYOUT_STRUCT\\(")
set(faults "")
foreach(line IN LISTS declared)
    string(REGEX REPLACE "^typedef struct ([A-Za-z0-9_]+) {.*" "\\1" name "${line}")
    if(NOT tabled MATCHES "R13_LAYOUT_STRUCT\\(${name},")
        string(APPEND faults "\n  ${table} has no rows for ${name} of ${header}")
    endif()
endforeach()

# The platform's name, then the compiler and its options.
set(platforms
    "linux-x86_64|${LINUX_CC}"
    "windows-x64-mingw|x86_64-w64-mingw32-gcc"
    "windows-x86-mingw|i686-w64-mingw32-gcc"
    "macos-x86_64|${zig_cc} -target x86_64-macos.11.0"
    "macos-arm64|${zig_cc} -target aarch64-macos.11.0"
    "windows-x64-msvc|clang --target=x86_64-pc-windows-msvc -ffreestanding"
    "windows-x86-msvc|clang --target=i686-pc-windows-msvc -ffreestanding")

set(checked 0)
foreach(entry IN LISTS platforms)
    string(REGEX REPLACE "\\|.*" "" platform "${entry}")
    string(REGEX REPLACE "^[^|]*\\|" "" command "${entry}")
    separate_arguments(parts UNIX_COMMAND "${command}")
    list(GET parts 0 compiler)
    if(compiler STREQUAL "${zig_cc}" AND NOT EXISTS ${SOURCE_DIR}/build-tools/macos/node_modules)
        string(APPEND faults "\n  ${platform}: zig is not installed; ${install_step}")
        continue()
    endif()
    if(NOT EXISTS ${compiler})
        find_program(found_${platform} ${compiler})
        if(NOT found_${platform})
            string(APPEND faults "\n  ${platform}: no compiler ${compiler}; ${install_step}")
            continue()
        endif()
    endif()
    set(settings "default|")
    foreach(pack 1 2 4)
        list(APPEND settings "-fpack-struct=${pack}|-fpack-struct=${pack} -DR13_PROBE_PACKED_AFTER=${pack}")
        list(APPEND settings "#pragma pack(${pack}) left open|-DR13_PROBE_INCLUDER_PACK=${pack} -DR13_PROBE_PACKED_AFTER=${pack}")
    endforeach()
    foreach(setting IN LISTS settings)
        string(REGEX REPLACE "\\|.*" "" setting_name "${setting}")
        string(REGEX REPLACE "^[^|]*\\|" "" options "${setting}")
        separate_arguments(setting_parts UNIX_COMMAND "${options}")
        # zig compiles only to a file; the others check the assertions alone.
        if(compiler STREQUAL "${zig_cc}")
            set(output_options -c -o ${WORK_DIR}/probe.o)
        else()
            set(output_options -fsyntax-only)
        endif()
        # clang's MSVC layout for x86 gives a struct the alignment that -fpack-struct
        # names even inside the header's "#pragma pack(push, 8)", though it places every
        # field and sizes the struct as without it: there the struct's own
        # alignment goes unchecked, its size and every offset are checked.
        if(platform STREQUAL "windows-x86-msvc" AND setting_name MATCHES "^-fpack-struct")
            list(APPEND setting_parts -DR13_PROBE_ANY_STRUCT_ALIGNMENT)
        endif()
        execute_process(
            COMMAND ${parts} -std=c11 ${output_options} -Wall -Wextra -Wpedantic -Werror
                    -Wundef -I${SOURCE_DIR}/sdk/include -I${SOURCE_DIR}/tests/abi ${setting_parts}
                    ${probe}
            RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(failed)
            # The assertions' words name the struct, the field and what is wrong.
            r13_compiler_errors("${output}" "${platform}, ${setting_name}" faults)
        endif()
        math(EXPR checked "${checked} + 1")
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "r13_abi.h's layout is not the table's:${faults}")
endif()
message(STATUS "r13_abi.h's layout is the table's: ${checked} compilations of ${probe}")
