# r13_add_plugin(NAME <target> [OUTPUT_NAME <file base>] [RES <res folder>]
#                [STAGE <folder below a root> | TEST_ONLY] [ROOT STARTUP|USER] SOURCES ...)
#
# Builds a plug-in module with the SDK layer: one shared object whose only export is
# c4d_main, named <file base>.<platform suffix>. On macOS the module is a dylib (not a
# bundle, which is what CMake makes of a MODULE there) whose install name is
# @rpath/<file name>, never the folder it was built in. STAGE puts it, with a copy of RES, into
# <root>/plugins/<folder>/ of the staged tree; TEST_ONLY puts it, with its RES, into
# <test-module folder>/<target>/ instead, where tests pick it up by path. Every module it
# builds is registered (r13_register_module), so that the tests depend on it.
function(r13_module_suffix out)
    if(APPLE)
        set(${out} "dylib" PARENT_SCOPE)
    elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(${out} "cdl" PARENT_SCOPE)
    else()
        set(${out} "cdl64" PARENT_SCOPE)
    endif()
endfunction()

# r13_register_module(<target>): records a module target in the global property
# R13_MODULES. r13_add_plugin registers each module it builds; a module built without it
# registers itself.
function(r13_register_module target)
    set_property(GLOBAL APPEND PROPERTY R13_MODULES ${target})
endfunction()

# r13_depend_on_modules(<target>): <target> depends on every registered module, also on
# those registered after this call, as the dependencies are added once the whole project
# is configured.
function(r13_depend_on_modules target)
    # A deferred call reads its arguments when it runs: the target's name goes in now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
        CALL r13_add_module_dependencies [[${target}]])")
endfunction()

function(r13_add_module_dependencies target)
    get_property(modules GLOBAL PROPERTY R13_MODULES)
    add_dependencies(${target} ${modules})
endfunction()

function(r13_add_plugin)
    cmake_parse_arguments(ARG "TEST_ONLY" "NAME;OUTPUT_NAME;RES;STAGE;ROOT" "SOURCES" ${ARGN})
    if(NOT ARG_OUTPUT_NAME)
        set(ARG_OUTPUT_NAME ${ARG_NAME})
    endif()
    if(NOT ARG_ROOT)
        set(ARG_ROOT STARTUP)
    endif()
    r13_module_suffix(suffix)

    if(APPLE)
        add_library(${ARG_NAME} SHARED ${ARG_SOURCES})
    else()
        add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
    endif()
    target_link_libraries(${ARG_NAME} PRIVATE r13sdk r13_warnings)
    set_target_properties(${ARG_NAME} PROPERTIES
        PREFIX ""
        SUFFIX ".${suffix}"
        OUTPUT_NAME ${ARG_OUTPUT_NAME}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(APPLE)
        # Apple's linkers refuse an undefined symbol in a dylib unless told otherwise; the
        # exports are what the list names, c4d_main alone, whatever else is visible.
        set_target_properties(${ARG_NAME} PROPERTIES
            INSTALL_NAME_DIR "@rpath"
            BUILD_WITH_INSTALL_NAME_DIR ON)
        set(exports ${CMAKE_BINARY_DIR}/r13_module_exports.txt)
        if(NOT EXISTS ${exports})
            file(WRITE ${exports} "_c4d_main\n")
        endif()
        target_link_options(${ARG_NAME} PRIVATE "LINKER:-exported_symbols_list,${exports}")
    else()
        # GNU ld's (Linux and mingw-w64): a symbol the module leaves undefined fails the link.
        target_link_options(${ARG_NAME} PRIVATE -Wl,--no-undefined)
    endif()
    r13_register_module(${ARG_NAME})

    if(ARG_TEST_ONLY)
        set(dest ${R13_TEST_MODULE_DIR}/${ARG_NAME})
    else()
        if(ARG_ROOT STREQUAL "USER")
            set(root ${R13_STAGE_USER})
        else()
            set(root ${R13_STAGE_STARTUP})
        endif()
        set(dest ${root}/plugins/${ARG_STAGE})
    endif()
    set_target_properties(${ARG_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${dest})

    if(ARG_RES)
        # Copied again whenever a resource file changes, is added or goes away.
        file(GLOB_RECURSE res_files CONFIGURE_DEPENDS ${ARG_RES}/*)
        set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}-res.stamp)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -E rm -rf ${dest}/res
            COMMAND ${CMAKE_COMMAND} -E copy_directory ${ARG_RES} ${dest}/res
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${res_files}
            VERBATIM)
        add_custom_target(${ARG_NAME}_res DEPENDS ${stamp})
        add_dependencies(${ARG_NAME} ${ARG_NAME}_res)
    endif()
endfunction()
