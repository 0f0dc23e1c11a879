# cmake -DLIPO=<llvm-lipo> -DOBJDUMP=<llvm-objdump> -DPLATFORMS_DOC=<docs/platforms.md>
#       -DMODULES=<a|b|...> -P CheckMacModules.cmake
cmake_minimum_required(VERSION 3.22)
# The form of each universal macOS module, slice by slice, as a Mac's loader would meet it:
# both slices (x86_64, arm64) and no other; each a Mach-O dylib of its architecture that
# exports _c4d_main alone, loads only the system library, is named @rpath/<its file name>
# (never the folder it was built in) and needs no newer macOS than docs/platforms.md
# states; the arm64 slice signed, as Apple silicon loads nothing unsigned. Every fault found
# is named with its file; the check fails once all are listed.
set(system_libraries /usr/lib/libSystem.B.dylib)
set(architectures x86_64 arm64)

file(READ ${PLATFORMS_DOC} doc)
string(REGEX MATCH "runs on macOS ([0-9]+\\.[0-9]+) and later" stated "${doc}")
if(NOT stated)
    message(FATAL_ERROR "${PLATFORMS_DOC} does not state the oldest macOS the module runs on "
        "(\"runs on macOS N.N and later\")")
endif()
set(oldest ${CMAKE_MATCH_1})

set(faults "")
macro(fault text)
    string(APPEND faults "\n  ${module}${slice}: ${text}")
endmacro()

# The lines of `dump` after the line `head` up to the first empty one, stripped.
function(lines_after dump head out)
    string(FIND "${dump}" "${head}\n" at)
    set(found "")
    if(NOT at EQUAL -1)
        string(LENGTH "${head}\n" skip)
        math(EXPR at "${at} + ${skip}")
        string(SUBSTRING "${dump}" ${at} -1 rest)
        if(rest MATCHES "^[^\n]")
            string(REGEX MATCH "^[^\n]+(\n[^\n]+)*" block "${rest}")
            string(REPLACE "\n" ";" found "${block}")
        endif()
    endif()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" modules "${MODULES}")
foreach(module IN LISTS modules)
    set(slice "")
    get_filename_component(file_name ${module} NAME)
    execute_process(COMMAND ${LIPO} -archs ${module} OUTPUT_VARIABLE archs
        ERROR_VARIABLE lipo_error RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_STRIP_TRAILING_WHITESPACE)
    if(failed)
        fault("not a Mach-O file (${lipo_error})")
        continue()
    endif()
    string(REPLACE " " ";" archs "${archs}")
    list(SORT archs)
    set(wanted ${architectures})
    list(SORT wanted)
    if(NOT archs STREQUAL wanted)
        fault("holds the slices [${archs}], not [${wanted}]")
    endif()

    foreach(arch IN LISTS architectures)
        if(NOT arch IN_LIST archs)
            continue()
        endif()
        set(slice " (${arch})")
        execute_process(COMMAND ${OBJDUMP} --macho --arch ${arch} --private-headers
                                --exports-trie ${module}
            OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
        if(failed)
            fault("${OBJDUMP} cannot read it")
            continue()
        endif()

        # The Mach-O header: the CPU and the kind of file.
        string(TOUPPER ${arch} cpu)
        if(NOT dump MATCHES "MH_MAGIC_64 +${cpu} +[A-Z0-9_]+ +0x[0-9a-f]+ +DYLIB ")
            string(REGEX MATCH "MH_MAGIC[^\n]*" header "${dump}")
            fault("is not a dylib for ${arch} (header: ${header})")
        endif()

        lines_after("${dump}" "Exports trie:" exports)
        set(names "")
        foreach(line IN LISTS exports)
            string(REGEX REPLACE "^0x[0-9A-Fa-f]+ +" "" name "${line}")
            list(APPEND names "${name}")
        endforeach()
        if(NOT names STREQUAL "_c4d_main")
            list(LENGTH names count)
            list(SUBLIST names 0 5 first)
            fault("exports ${count} symbols [${first}...], not _c4d_main alone")
        endif()

        string(REGEX MATCH "cmd LC_ID_DYLIB\n[^\n]*\n +name ([^\n]+) \\(offset" id "${dump}")
        set(install_name "${CMAKE_MATCH_1}")
        if(NOT install_name STREQUAL "@rpath/${file_name}")
            fault("its install name is '${install_name}', not @rpath/${file_name}")
        endif()

        string(REGEX MATCHALL "cmd LC_(LOAD|LOAD_WEAK|REEXPORT|LAZY_LOAD)_DYLIB\n[^\n]*\n +name [^\n]+ \\(offset"
            loads "${dump}")
        foreach(load IN LISTS loads)
            string(REGEX REPLACE ".* name ([^\n]+) \\(offset" "\\1" library "${load}")
            if(NOT library IN_LIST system_libraries)
                fault("loads ${library}, which is not the system library")
            endif()
        endforeach()
        if(NOT loads)
            fault("loads no system library")
        endif()

        if(NOT dump MATCHES "cmd LC_BUILD_VERSION\n[^\n]*\n +platform macos\n[^\n]*\n +minos ([0-9.]+)")
            fault("carries no LC_BUILD_VERSION for macOS")
        elseif(NOT CMAKE_MATCH_1 STREQUAL oldest)
            fault("needs macOS ${CMAKE_MATCH_1}, where ${PLATFORMS_DOC} states ${oldest}")
        endif()

        if(arch STREQUAL "arm64" AND NOT dump MATCHES "cmd LC_CODE_SIGNATURE\n")
            fault("carries no code signature, which Apple silicon needs to load it")
        endif()
    endforeach()
    message(STATUS "checked ${module}")
endforeach()

if(faults)
    message(FATAL_ERROR "macOS modules of the wrong form:${faults}")
endif()
