# One static library per layer folder, built from every .cpp under it but the
# test code. Test code is kept out of the plug-in: the tests (*_test.cpp) and
# benchmarks (*_bench.cpp) beside the code, and the helpers they share in a
# testing/ or gallery/ folder.
#
#   <target>          the production library, the only one the plug-in links
#   <target>_testing  the testing/ and gallery/ code (static, or INTERFACE when
#                     it is all headers); it links <target> and TEST_DEPS, and
#                     only tests, benchmarks and tools link it
#   <target>_tests    one GoogleTest binary of every *_test.cpp, its ctest
#                     label <target>
#   <target>_bench    one Google Benchmark binary of every *_bench.cpp
#
#   tavlin_layer(<target> DEPS <libraries...> TEST_DEPS <libraries...>
#                EXCLUDE <regexes...>)
#
# TEST_DEPS are what the layer's test code uses beyond its own layer, usually
# lower layers' <layer>_testing targets. EXCLUDE regexes match absolute paths.

function(tavlin_warnings target)
    # Designated initializers leave the other members at their defaults on purpose.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
endfunction()

function(tavlin_layer name)
    cmake_parse_arguments(L "" "" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
    # Relative paths, so that only folders inside the layer decide what is test code.
    file(GLOB_RECURSE all_sources RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB_RECURSE testing_headers RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.hpp")
    set(helper_folder "(^|/)(testing|gallery)/")
    set(sources ${all_sources})
    set(testing_sources ${all_sources})
    set(tests ${all_sources})
    set(benches ${all_sources})
    list(FILTER sources EXCLUDE REGEX "_(test|bench)\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "${helper_folder}")
    list(FILTER testing_sources EXCLUDE REGEX "_(test|bench)\\.cpp$")
    list(FILTER testing_sources INCLUDE REGEX "${helper_folder}")
    list(FILTER testing_headers INCLUDE REGEX "${helper_folder}")
    list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
    list(FILTER benches INCLUDE REGEX "_bench\\.cpp$")
    foreach(list_name IN ITEMS sources testing_sources tests benches)
        list(TRANSFORM ${list_name} PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
        foreach(pattern IN LISTS L_EXCLUDE)
            list(FILTER ${list_name} EXCLUDE REGEX "${pattern}")
        endforeach()
    endforeach()

    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} PUBLIC ${L_DEPS})
        tavlin_warnings(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${L_DEPS})
    endif()

    # What the tests and benchmarks link: the layer's test helpers when it has
    # any (they bring the layer and TEST_DEPS), else the layer and TEST_DEPS.
    set(test_libraries ${name} ${L_TEST_DEPS})
    if(testing_sources)
        add_library(${name}_testing STATIC ${testing_sources})
        target_link_libraries(${name}_testing PUBLIC ${name} ${L_TEST_DEPS})
        tavlin_warnings(${name}_testing)
        set(test_libraries ${name}_testing)
    elseif(testing_headers)
        add_library(${name}_testing INTERFACE)
        target_link_libraries(${name}_testing INTERFACE ${name} ${L_TEST_DEPS})
        set(test_libraries ${name}_testing)
    endif()

    if(TAVLIN_TESTS AND tests)
        add_executable(${name}_tests ${tests})
        target_link_libraries(${name}_tests PRIVATE ${test_libraries}
                              GTest::gtest GTest::gmock GTest::gtest_main)
        tavlin_warnings(${name}_tests)
        gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                             WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                             PROPERTIES LABELS ${name})
    endif()

    if(TAVLIN_BENCH AND benches)
        add_executable(${name}_bench ${benches})
        target_link_libraries(${name}_bench PRIVATE ${test_libraries}
                              benchmark::benchmark benchmark::benchmark_main)
        tavlin_warnings(${name}_bench)
    endif()
endfunction()
