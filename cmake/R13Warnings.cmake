# r13_warnings: the compiler warnings every target of the project is built with. Each
# target links it PRIVATE (r13_add_plugin and r13_add_test do so for theirs), and
# r13_check_warnings() stops the configuration if a target was left out. With
# -DR13_WERROR=ON, as scripts/test.sh configures, every warning is an error.
option(R13_WERROR "Make every compiler warning an error" OFF)

add_library(r13_warnings INTERFACE)
target_compile_options(r13_warnings INTERFACE
    -Wall
    -Wextra
    -Wpedantic
    -Wshadow
    -Wcast-qual
    -Wmissing-declarations
    -Wredundant-decls
    -Wundef
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wextra-semi>
    # Only GCC knows these; clang, which builds the fuzz targets, would warn of them.
    $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>
    $<$<BOOL:${R13_WERROR}>:-Werror>)

# Every target below <dir> that compiles sources of the project.
function(r13_compiled_targets dir out)
    set(found)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        # Qt's resource compiler adds object libraries of generated code to a target.
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           AND NOT target MATCHES "_resources_[0-9]+$")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    # Sources from outside the tree (GoogleTest's, built for Windows) keep their own warnings.
    list(FILTER subdirs INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/")
    foreach(subdir IN LISTS subdirs)
        r13_compiled_targets(${subdir} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Fails the configuration naming each compiled target that does not link r13_warnings.
function(r13_check_warnings)
    r13_compiled_targets(${CMAKE_SOURCE_DIR} targets)
    set(missing)
    foreach(target IN LISTS targets)
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT "r13_warnings" IN_LIST links)
            list(APPEND missing ${target})
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " names)
        message(FATAL_ERROR "These targets do not link r13_warnings: ${names}")
    endif()
endfunction()
