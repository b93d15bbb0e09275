# Checks cmake/CheckLayers.cmake on a small made-up tree: it must name every
# wrong include, with its reason, and nothing else. Run as a test:
#
#   cmake -DWORK_DIR=<scratch folder> -P cmake/CheckLayersTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT WORK_DIR)
    message(FATAL_ERROR "CheckLayersTest: pass -DWORK_DIR=<scratch folder>")
endif()

# Each case is one file with one include: "file|included|what the check says",
# the last empty when the include is allowed.
set(cases
    "platform/host_adapter/adapter.cpp|platform/param_model/value.hpp|"
    "platform/param_model/value.cpp|platform/host_adapter/adapter.hpp|a higher layer"
    "kelvar_dsp/effects/delay.cpp|kelvar_ui/widgets/knob.hpp|a higher layer"
    "tavlin/plugin.cpp|fuzz/seeds.hpp|a higher layer"
    "tools/host/main.cpp|tavlin/plugin.hpp|"
    # Production code never includes test code, from its own layer or below.
    "kelvar_dsp/effects/chorus.cpp|kelvar_dsp/testing/block_steps.hpp|test code"
    "kelvar_ui/widgets/knob.hpp|platform/gui_toolkit/testing/picture_check.hpp|test code"
    "kelvar_ui/theme/fonts.cpp|platform/gui_toolkit/gallery/gallery.hpp|test code"
    "tavlin/widgets/testing_frame.hpp|tavlin/testing/editor_frame.hpp|test code"
    # Test code, tests, benchmarks and the tools may.
    "kelvar_ui/testing/views.hpp|platform/gui_toolkit/testing/sink_fixture.hpp|"
    "platform/gui_toolkit/gallery/gallery.cpp|platform/gui_toolkit/testing/picture_check.hpp|"
    "kelvar_ui/widgets/knob_test.cpp|kelvar_ui/testing/views.hpp|"
    "kelvar_ui/widgets/knob_bench.cpp|kelvar_ui/testing/views.hpp|"
    "tools/host/plugin.hpp|platform/host_adapter/testing/vst3/plugin.hpp|"
    "bench/process_bench.cpp|tools/host/testing/block.hpp|"
    "fuzz/fuzz_state.cpp|platform/host_adapter/testing/parameter_set.hpp|"
    # Test code still only includes downwards.
    "kelvar_ui/testing/sheet.cpp|tavlin/testing/editor_frame.hpp|a higher layer"
    # Library headers belong to no layer.
    "kelvar_ui/widgets/keyboard.cpp|gtest/testing/gtest.h|")

set(tree "${WORK_DIR}/check_layers_tree")
file(REMOVE_RECURSE "${tree}")
set(expected "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 file)
    list(GET fields 1 included)
    list(GET fields 2 reason)
    file(WRITE "${tree}/${file}" "#include \"${included}\"\n")
    if(reason)
        string(APPEND expected "  ${file} includes ${included} (${reason})\n")
    endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_ROOT=${tree}
                        -P "${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "The check passed a tree with wrong includes:\n${output}")
endif()

# The check names its findings one per line, indented by two spaces.
string(REGEX MATCHALL "  [^ \n]+ includes [^\n]+\n" found "${output}")
list(SORT found)
string(REGEX MATCHALL "[^\n]+\n" wanted "${expected}")
list(SORT wanted)
if(NOT found STREQUAL wanted)
    string(REPLACE ";" "" found_text "${found}")
    string(REPLACE ";" "" wanted_text "${wanted}")
    message(FATAL_ERROR "The check found:\n${found_text}\nbut should have found:\n${wanted_text}")
endif()
message(STATUS "The layer check names every wrong include and nothing else")
