# One static library per layer folder, built from every .cpp under it;
# tests (*_test.cpp) go into one GoogleTest binary per layer and benchmarks
# (*_bench.cpp) into one Google Benchmark binary per layer.
#
#   tavlin_layer(<target> DEPS <libraries...> TEST_DEPS <libraries...>
#                EXCLUDE <regexes...>)

function(tavlin_warnings target)
    # Designated initializers leave the other members at their defaults on purpose.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
endfunction()

function(tavlin_layer name)
    cmake_parse_arguments(L "" "" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    set(sources ${all_sources})
    set(tests ${all_sources})
    set(benches ${all_sources})
    list(FILTER sources EXCLUDE REGEX "_(test|bench)\\.cpp$")
    list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
    list(FILTER benches INCLUDE REGEX "_bench\\.cpp$")
    foreach(pattern IN LISTS L_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
        list(FILTER tests EXCLUDE REGEX "${pattern}")
        list(FILTER benches EXCLUDE REGEX "${pattern}")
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

    if(TAVLIN_TESTS AND tests)
        add_executable(${name}_tests ${tests})
        target_link_libraries(${name}_tests PRIVATE ${name} ${L_TEST_DEPS}
                              GTest::gtest GTest::gmock GTest::gtest_main)
        tavlin_warnings(${name}_tests)
        gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                             WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                             PROPERTIES LABELS ${name})
    endif()

    if(TAVLIN_BENCH AND benches)
        add_executable(${name}_bench ${benches})
        target_link_libraries(${name}_bench PRIVATE ${name} ${L_TEST_DEPS}
                              benchmark::benchmark benchmark::benchmark_main)
        tavlin_warnings(${name}_bench)
    endif()
endfunction()
