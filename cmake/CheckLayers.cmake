# Fails when a source file includes from a layer above its own, or when
# production code includes test code. Run as a test:
#
#   cmake -DSOURCE_ROOT=<repository> -P cmake/CheckLayers.cmake
#
# The layers, lowest first. A file may include from its own layer and the ones
# below; tools, benchmarks and fuzz targets sit on top of everything.
#
# Test code is what sits in a testing/ or gallery/ folder (built into the
# <layer>_testing targets) and the *_test.cpp and *_bench.cpp files. Only test
# code and the tools, benchmarks and fuzz targets may include from those
# folders: the libraries the plug-in links must not depend on them.
set(layers
    platform/param_model
    platform/host_adapter
    platform/gui_toolkit
    kelvar_dsp
    kelvar_ui
    tavlin
    "tools|bench|fuzz")

if(NOT SOURCE_ROOT)
    message(FATAL_ERROR "CheckLayers: pass -DSOURCE_ROOT=<repository>")
endif()

# The rank of a repository path, or -1 when it belongs to no layer (a system
# or library header).
function(layer_rank path out)
    set(rank 0)
    foreach(layer IN LISTS layers)
        if(path MATCHES "^(${layer})/")
            set(${out} ${rank} PARENT_SCOPE)
            return()
        endif()
        math(EXPR rank "${rank} + 1")
    endforeach()
    set(${out} -1 PARENT_SCOPE)
endfunction()

set(test_folder "(^|/)(testing|gallery)/")
list(LENGTH layers layer_count)
math(EXPR tools_rank "${layer_count} - 1")

# Whether a repository path is production code: in a layer below the tools,
# outside the test folders, and neither a test nor a benchmark.
function(is_production path rank out)
    if(rank GREATER_EQUAL 0 AND rank LESS tools_rank AND NOT path MATCHES "${test_folder}"
       AND NOT path MATCHES "_(test|bench)\\.cpp$")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

set(violations "")
set(roots platform kelvar_dsp kelvar_ui tavlin tools bench fuzz)
foreach(root IN LISTS roots)
    file(GLOB_RECURSE files RELATIVE "${SOURCE_ROOT}"
         "${SOURCE_ROOT}/${root}/*.cpp" "${SOURCE_ROOT}/${root}/*.hpp")
    foreach(file IN LISTS files)
        layer_rank("${file}" own_rank)
        is_production("${file}" ${own_rank} production)
        file(STRINGS "${SOURCE_ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
            layer_rank("${included}" included_rank)
            if(included_rank GREATER own_rank)
                string(APPEND violations "  ${file} includes ${included} (a higher layer)\n")
            endif()
            if(production AND included_rank GREATER_EQUAL 0 AND included MATCHES "${test_folder}")
                string(APPEND violations "  ${file} includes ${included} (test code)\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Files include from a higher layer "
                        "(platform/param_model < platform/host_adapter < platform/gui_toolkit "
                        "< kelvar_dsp < kelvar_ui < tavlin < tools, bench, fuzz), or production "
                        "code includes test code (testing/ and gallery/ folders):\n${violations}")
endif()
message(STATUS "Every include points to the file's own layer or one below it, "
               "and no production code includes test code")
