# One Qt Test executable an area, registered with CTest.
#   vembrik_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENV ...] [TIMEOUT s])

# Tests of a cross build run under user-mode emulation (the arm64 build under
# qemu), many times slower: their limits, CTest's and Qt Test's own a test
# function, grow by this much.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(_time_scale 10)
else()
    set(_time_scale 1)
endif()
set(VEMBRIK_TEST_TIME_SCALE ${_time_scale} CACHE STRING
    "Factor on the tests' time limits (10 under emulation)")
function(vembrik_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    vembrik_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${VEMBRIK_TEST_TIME_SCALE}")
    if(VEMBRIK_TEST_TIME_SCALE GREATER 1 AND NOT T_ENV MATCHES "QTEST_FUNCTION_TIMEOUT")
        # Qt Test's own limit, five minutes a function by default.
        math(EXPR _function_ms "300000 * ${VEMBRIK_TEST_TIME_SCALE}")
        list(APPEND T_ENV "QTEST_FUNCTION_TIMEOUT=${_function_ms}")
    endif()
    if(VEMBRIK_TEST_TIME_SCALE GREATER 1)
        # The UI driver's waits (AppDriver::waitFor).
        list(APPEND T_ENV "VEMBRIK_TEST_TIME_SCALE=${VEMBRIK_TEST_TIME_SCALE}")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()
